#include "postal/PostalCodes.h"
#include "postal/PostalDirectory.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "support/ParadoxTable.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QList<std::pair<QString, int>> DirectoryFields = {{"ZIPCODE", 7}, {"SIDO", 4},  {"GUGUN", 15},
                                                        {"DONG", 25},   {"RI", 30},   {"BUNJI", 20},
                                                        {"ILAND", 30},  {"ABULK", 30}};
const QList<QStringList> TwoRows = {{"135-080", "서울", "강남구", "역삼동", "", "1~100", "", ""},
                                    {"799-810", "경북", "울릉군", "울릉읍", "도동리", "", "독도", "독도경비대"}};

QByteArray sqliteDirectory(const QString &createSql, const QList<QStringList> &rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zip.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "made");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(createSql);
        for (const QStringList &row : rows) {
            q.prepare("INSERT INTO Zipcode (Zipcode, Sido, Gugun, Dong, Ri, Bunji, iland, abulk) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            for (const QString &v : row)
                q.addBindValue(v);
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("made");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const QString FullTable = "CREATE TABLE Zipcode (Num INTEGER PRIMARY KEY, Zipcode TEXT, Sido TEXT, Gugun TEXT, "
                          "Dong TEXT, Ri TEXT, Bunji TEXT, iland TEXT, abulk TEXT)";

} // namespace

class TstPostalDirectory : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    QStringList storedDongs() { return texts("SELECT Dong FROM Zipcode ORDER BY Num"); }

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void readsBothKindsOfFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("paradox") << ParadoxTable(DirectoryFields, TwoRows);
        QTest::newRow("sqlite") << sqliteDirectory(FullTable, TwoRows);
    }
    void readsBothKindsOfFile()
    {
        QFETCH(QByteArray, file);
        const QList<PostalRow> rows = ReadPostalDirectory(file);
        QCOMPARE(rows.size(), 2);
        // In the entry form's order: province, district, town, village, lots, island, bulk, code.
        QCOMPARE(QStringList(rows[1].begin(), rows[1].end()),
                 QStringList({"경북", "울릉군", "울릉읍", "도동리", "", "독도", "독도경비대", "799-810"}));
        QCOMPARE(rows[0][7], QString("135-080"));
    }

    void badFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QByteArray paradox = ParadoxTable(DirectoryFields, TwoRows);
        const QByteArray sqlite = sqliteDirectory(FullTable, TwoRows);
        const QString notDirectory = "받은 파일이 우편번호 자료가 아닙니다.";
        const QString damaged = "받은 우편번호 자료가 손상되었거나 일부만 받아졌습니다.";
        const QString noRows = "받은 우편번호 자료에 우편번호가 없습니다.";
        QTest::newRow("html") << QByteArray("<!DOCTYPE html><html><body>Not Found</body></html>") << notDirectory;
        QTest::newRow("empty") << QByteArray() << noRows;
        QTest::newRow("short junk") << QByteArray("garbage") << notDirectory;
        QTest::newRow("truncated paradox") << paradox.left(paradox.size() - 100) << damaged;
        QTest::newRow("paradox header only") << paradox.left(0x800) << damaged;
        QTest::newRow("truncated sqlite") << sqlite.left(sqlite.size() / 2) << damaged;
        QTest::newRow("random bytes") << QByteArray(4096, '\x5a') << damaged;
        QTest::newRow("paradox of other fields")
            << ParadoxTable({{"ZIPCODE", 7}, {"NAME", 20}}, {{"135-080", "x"}})
            << "받은 우편번호 자료의 필드가 맞지 않습니다.\r\r없는 필드: Sido, Gugun, Dong, Ri, Bunji, iland, "
               "abulk";
        QTest::newRow("sqlite without the table")
            << sqliteDirectory("CREATE TABLE Other (a TEXT)", {}) << notDirectory;
        QTest::newRow("paradox without rows") << ParadoxTable(DirectoryFields, {}) << noRows;
        QTest::newRow("sqlite without rows") << sqliteDirectory(FullTable, {}) << noRows;
    }
    void badFilesAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        try {
            ReadPostalDirectory(file);
            QFAIL("accepted");
        } catch (const PostalDirectoryError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void replacingIsOneTransaction()
    {
        SavePostalCode(Store(), 0, {{"Dong", "옛동"}});
        const QList<PostalRow> rows = ReadPostalDirectory(ParadoxTable(DirectoryFields, TwoRows));
        ReplacePostalDirectory(Store(), rows);
        QCOMPARE(storedDongs(), QStringList({"역삼동", "울릉읍"}));

        // A failure on the last row leaves the directory as it was.
        RefuseWrites("Zipcode", "INSERT", "NEW.Dong = '울릉읍'");
        QList<PostalRow> other = rows;
        other[0][2] = "새동";
        QVERIFY_THROWS_EXCEPTION(StoreError, ReplacePostalDirectory(Store(), other));
        QCOMPARE(storedDongs(), QStringList({"역삼동", "울릉읍"}));
    }

    void textIsCutToTheFieldSizes()
    {
        PostalRow row;
        row[0] = "서울특별시";
        row[2] = QString(40, QChar(u'가'));
        row[7] = "135-080-1";
        ReplacePostalDirectory(Store(), {row});
        QCOMPARE(scalar("SELECT Sido || '|' || Zipcode FROM Zipcode").toString(), QString("서울|135-080"));
        QCOMPARE(scalar("SELECT length(Dong) FROM Zipcode").toInt(), 12);
    }

    void installChecksTheSha256WhenSet()
    {
        SavePostalCode(Store(), 0, {{"Dong", "옛동"}});
        const QByteArray file = ParadoxTable(DirectoryFields, TwoRows);
        const QString sum = QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex().toUpper();
        QVERIFY_THROWS_EXCEPTION(PostalDirectoryError,
                                 InstallPostalDirectory(Store(), file + "x", sum, QString()));
        QCOMPARE(storedDongs(), QStringList{"옛동"});
        QCOMPARE(InstallPostalDirectory(Store(), file, sum, QString()), 2);
        QCOMPARE(storedDongs(), QStringList({"역삼동", "울릉읍"}));
        QCOMPARE(InstallPostalDirectory(Store(), ParadoxTable(DirectoryFields, TwoRows.mid(1)), "", QString()), 1);
        QCOMPARE(storedDongs(), QStringList{"울릉읍"});
    }
};

QTEST_MAIN(TstPostalDirectory)
#include "tst_postaldirectory.moc"
