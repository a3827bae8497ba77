/*
 * Runs a legacy Paradox folder through ImportLegacyFolder and checks what arrives in the store and
 * in the report. A test builds a LegacyShop, whose tables pair the raw rows to be written with the
 * rows expected after the import, changes one or both sides, writes the folder and then imports
 * it. Changes to the shop must come before write, damage to the finished files after it. Results
 * are read back through the shared Store() connection, which init opens afresh for a test through
 * TestStore. Refused imports are checked twice: by the text of the LegacyDataError and by the row
 * counts left in the store.
 */
#include "legacy/LegacyImport.h"
#include "legacy/ParadoxFile.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "support/FileBytes.h"
#include "support/LegacyShop.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "text/Cp949.h"
#include "users/PasswordHash.h"
#include "users/Users.h"
#include "users/uEncode.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kivotra;
using namespace kivotra::test;

// QTest::addColumn and QFETCH carry the layout inside a QVariant, which needs the enum to be a
// known metatype. The macro has to stand at global scope, hence outside the namespaces.
Q_DECLARE_METATYPE(LegacyLayout)

namespace {

// Every row of a store table, in Num order (Temp by day), field by field.
QList<QVariantMap> storedRows(const TableDef &table)
{
    QStringList fields;
    for (const FieldDef &f : table.fields)
        fields << f.name;
    // compareWhole pairs rows by position, so the order must be fixed; without ORDER BY the
    // database may return rows in any order.
    const QString order = table.field("Num") ? "Num" : "GDate";
    QSqlQuery q = Exec(
        Store(),
        QString("SELECT %1 FROM %2 ORDER BY %3").arg(fields.join(','), sql::Name(Store(), table.name), order));
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        // The value index follows the SELECT list, which was joined from the same fields list, so
        // position i is the value of fields[i].
        for (int i = 0; i < fields.size(); ++i)
            row[fields[i]] = q.value(i);
        rows << row;
    }
    return rows;
}

// The same value as the store keeps it: numbers as numbers, a logical as
// 0/1 or a boolean, a blank as NULL.
bool sameValue(FieldType type, const QVariant &stored, const QVariant &expected)
{
    // Blanks are settled before the conversions below, because a NULL converts to 0, false or an
    // empty string and would pass for a real 0. A stored NULL against an expected 0 is a
    // difference.
    if (expected.isNull() || stored.isNull())
        return expected.isNull() && stored.isNull();
    switch (type) {
    // Exact equality without a tolerance: a number has to come through the import unchanged, not
    // merely close.
    case FieldType::Number: return stored.toDouble() == expected.toDouble();
    case FieldType::AutoInc:
    case FieldType::Integer: return stored.toLongLong() == expected.toLongLong();
    case FieldType::Logical: return stored.toBool() == expected.toBool();
    case FieldType::Text:
    case FieldType::Memo: return stored.toString() == expected.toString();
    }
    // Reached only by a field type without a case above; its values then count as different, so a
    // new type cannot pass unnoticed.
    return false;
}

// Compares all tables with the shop's expected rows. A failing check returns from this helper
// only: the test is marked failed, but its caller runs on to its next line.
void compareWhole(const LegacyShop &shop)
{
    for (const TableDef &table : AllTables()) {
        const QList<QVariantMap> expected = shop.tables[table.name].expected;
        const QList<QVariantMap> stored = storedRows(table);
        // The sizes must agree before the loop, since r indexes both lists.
        QCOMPARE(stored.size(), expected.size());
        for (int r = 0; r < stored.size(); ++r)
            for (const FieldDef &f : table.fields)
                if (!sameValue(f.type, stored[r][f.name], expected[r][f.name]))
                    QFAIL(qPrintable(
                        QString("%1 row %2 field %3: stored %4, written %5")
                            .arg(table.name)
                            .arg(r)
                            .arg(f.name, stored[r][f.name].toString(), expected[r][f.name].toString())));
    }
}

qint64 count(const QString &table)
{
    return scalar(QString("SELECT COUNT(*) FROM %1").arg(sql::Name(Store(), table))).toLongLong();
}

// Position of a named column. Rows of a PxTable are plain lists of values, so tests need this
// index to reach a cell. An unknown name aborts the whole run, as it is a mistake in the test and
// not a result.
int column(const PxTable &table, const QString &name)
{
    for (int i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name)
            return i;
    qFatal("no column %s", qPrintable(name));
}

} // namespace

class TstLegacyImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> store;
    // The legacy folder lies one level below this directory, so a report written beside the folder
    // also lands in here and goes when the directory is removed.
    std::unique_ptr<QTemporaryDir> scratch;
    QString folder;

    LegacyImportReport import() { return ImportLegacyFolder(Store(), folder); }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        scratch = std::make_unique<QTemporaryDir>();
        // Only the path is set. The folder does not exist until a test writes a shop into it or
        // makes it.
        folder = scratch->filePath("Data");
    }
    void cleanup()
    {
        store.reset();
        scratch.reset();
    }

    void importsEveryRowAndField_data()
    {
        QTest::addColumn<LegacyLayout>("layout");
        QTest::newRow("current layout") << LegacyLayout::Current;
        QTest::newRow("upgraded layout, names in other cases") << LegacyLayout::Upgraded;
        QTest::newRow("older layout") << LegacyLayout::Older;
    }
    void importsEveryRowAndField()
    {
        QFETCH(LegacyLayout, layout);
        const LegacyShop shop(layout);
        shop.write(folder);
        const LegacyImportReport report = import();
        // The store's own Setup record and first master gave way to the old ones.
        compareWhole(shop);
        QCOMPARE(report.tables.size(), AllTables().size());
        for (const LegacyTableReport &t : report.tables) {
            QCOMPARE(t.rows, shop.tables[t.table].expected.size());
            // A table reports defaulted fields exactly when the layout is the older one and the
            // table gained fields by an upgrade. In the other two layouts the list has to be empty
            // for all tables.
            QCOMPARE(t.defaulted.isEmpty(),
                     layout != LegacyLayout::Older || UpgradeAddedFields(t.table).isEmpty());
        }
        QCOMPARE(report.cuts.count(), 0);
    }

    void sumsAndDifferencesAreReported()
    {
        LegacyShop shop;
        shop.write(folder);
        const LegacyImportReport report = import();
        double outpay = 0;
        for (const QVariantMap &sale : shop.tables["InOut"].expected)
            outpay += sale["OutPay"].toDouble();
        // The result is dereferenced unchecked, which relies on the report holding an entry for
        // InOut; importsEveryRowAndField checks that the report has as many entries as there are
        // tables.
        const auto &sales = *std::find_if(report.tables.begin(), report.tables.end(),
                                          [](const LegacyTableReport &t) { return t.table == "InOut"; });
        QVERIFY(sales.sums.contains(std::pair<QString, double>("OutPay", outpay)));
        // The last sale is under a number no customer has.
        QCOMPARE(report.salesWithoutCustomer, 1);
        // The generated customers' totals are not those of their sales: the
        // difference is reported and the stored total stays.
        const auto d = std::find_if(report.differences.kept().begin(), report.differences.kept().end(),
                                    [](const LegacyBalanceDifference &d) { return d.field == "Outpay"; });
        QVERIFY(d != report.differences.kept().end());
        double sold = 0;
        // Sales point to their customer by Gono, so the sum is built over that number, while the
        // customer's own record is looked up by Num below, because a Gono can occur more than
        // once.
        for (const QVariantMap &sale : shop.tables["InOut"].expected)
            if (sale["Gono"] == d->gono)
                sold += sale["OutPay"].toDouble();
        QCOMPARE(d->sales, sold);
        QCOMPARE(scalar("SELECT Outpay FROM Gomast WHERE Num = ?", {d->num}).toDouble(), d->stored);
        QVERIFY(d->stored != d->sales);

        const QString text = LegacyReportText(report);
        // The row count comes from the default shop with its 19 sales; changing the generated data
        // means changing this text too.
        QVERIFY(text.contains("InOut (InOut.DB): 19행"));
        QVERIFY(text.contains(QString("고객번호 %1 (Num %2) Outpay").arg(d->gono).arg(d->num)));
        const QString written = WriteLegacyReport(report, folder);
        // The report's name is the folder's name plus a suffix, placed next to the folder: Data
        // gives Data-불러오기.txt in scratch.
        QCOMPARE(written, scratch->filePath("Data-불러오기.txt"));
        QCOMPARE(QString::fromUtf8(readFile(written)), text);
    }

    // More findings than the window shows: the file holds every one in the
    // order found, the window the first ones and how many more there are.
    void theFileHoldsEveryFinding()
    {
        LegacyShop shop(LegacyLayout::Current, 240);
        PxTable &customers = shop.tables["Gomast"].px;
        const int name = column(customers, "gName");
        // Widened so that the old table itself can hold the 22-byte names. The store's field takes
        // 20 bytes, so the cut happens in the import, once for each of the 240 customers.
        customers.columns[name].length = 24;
        for (int r = 0; r < customers.rows.size(); ++r) {
            customers.rows[r][name] = QString(22, QChar('a' + r % 26));
            // Two neighbouring rows share a number: rows 0 and 1 get 00001, rows 2 and 3 get
            // 00002, up to 00120 for rows 238 and 239. That makes 120 numbers occurring twice.
            customers.rows[r][column(customers, "Gono")] = QString("%1").arg(r / 2 + 1, 5, 10, QChar('0'));
        }
        shop.write(folder);
        const LegacyImportReport report = import();
        constexpr int kept = LegacyFindings<QString>::Kept;
        QCOMPARE(report.cuts.count(), 240);
        QCOMPARE(report.duplicateCustomerNumbers.count(), 120);
        // Needed for the checks below: the closing line of the window's section appears only when
        // there are more findings than it keeps.
        QVERIFY(report.differences.count() > kept);

        const QStringList file = QString::fromUtf8(readFile(WriteLegacyReport(report, folder))).split('\n');
        const QStringList window = LegacyReportText(report).split('\n');
        // The indented lines under a section's heading.
        const auto section = [](const QStringList &lines, const QString &heading) {
            // A heading that is not found gives index -1, so i starts at 0 and the i > 0 condition
            // ends the loop at once. The empty list then fails the size check instead of
            // collecting lines from the top of the report.
            QStringList found;
            for (qsizetype i = lines.indexOf(heading) + 1;
                 i > 0 && i < lines.size() && lines[i].startsWith("    "); ++i)
                found << lines[i];
            return found;
        };
        QStringList cuts, differences, numbers;
        for (int r = 0; r < 240; ++r) {
            // The generated customers are numbered in steps of three: row 0 has Num 1, row 1 has
            // Num 4 and row 239 has Num 718.
            cuts << QString("    Gomast.gName (Num %1): 22바이트 → 20바이트").arg(1 + r * 3);
            if (r < 120)
                numbers << QString("    %1").arg(r + 1, 5, 10, QChar('0'));
        }
        // The report object holds only the first differences, so the lines beyond them can be
        // checked by number but not by content.
        for (const LegacyBalanceDifference &d : report.differences.kept())
            differences << QString("    고객번호 %1 (Num %2) %3").arg(d.gono).arg(d.num).arg(d.field);
        // One entry per section of the report: its exact heading, the beginnings of its lines in
        // the order found, and the full count the file must list.
        const struct {
            QString heading;
            QStringList first; // the findings expected, from the first
            qint64 count;
        } kinds[] = {
            {"필드 크기보다 길어 잘린 글: 240건", cuts, 240},
            {QString("고객 합계와 매출 합계가 다른 곳: %1건").arg(report.differences.count()), differences,
             report.differences.count()},
            {"두 번 이상 있는 고객번호: 120개", numbers, 120},
        };
        for (const auto &kind : kinds) {
            const QStringList whole = section(file, kind.heading);
            QCOMPARE(whole.size(), kind.count);
            const QStringList shown = section(window, kind.heading);
            // The kept findings plus one closing line that tells how many more the file holds. For
            // the cuts that remainder is 240 - kept.
            QCOMPARE(shown.size(), kept + 1);
            QCOMPARE(shown.last(), QString("    (그 밖의 %1건은 보고서 파일에 있습니다.)").arg(kind.count - kept));
            for (int i = 0; i < kind.first.size() && i < kind.count; ++i) {
                // Compared by its beginning, because an expected difference stops at the field
                // name while the report's line may go on with the amounts.
                QVERIFY2(whole[i].startsWith(kind.first[i]), qPrintable(whole[i]));
                if (i < kept)
                    QCOMPARE(shown[i], whole[i]);
            }
        }
    }

    void keepsTheOddnessesOfOldData()
    {
        LegacyShop shop;
        PxTable &customers = shop.tables["Gomast"].px;
        // The same customer number twice, and a customer whose total is
        // that of its sales.
        customers.rows[1][column(customers, "Gono")] = "00001";
        double sold = 0;
        for (const QVariantMap &sale : shop.tables["InOut"].expected)
            if (sale["Gono"] == "00003")
                sold += sale["OutPay"].toDouble();
        // Giving the customer in row 2 the exact sum of the sales under 00003 removes the
        // difference that the generated totals otherwise show.
        customers.rows[2][column(customers, "Outpay")] = sold;
        shop.write(folder);
        const LegacyImportReport report = import();
        QCOMPARE(report.duplicateCustomerNumbers.kept(), QStringList{"00001"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast WHERE Gono = '00001'").toInt(), 2);
        // Searches the kept differences only, which is enough for the few customers of the default
        // shop.
        const auto differs = [&](const QString &gono) {
            return std::any_of(
                report.differences.kept().begin(), report.differences.kept().end(),
                [&](const LegacyBalanceDifference &d) { return d.gono == gono && d.field == "Outpay"; });
        };
        // A repeated number does not keep its customers out of the comparison with the sales.
        QVERIFY(differs("00001"));
        QVERIFY(!differs("00003"));
    }

    void numberingGoesOnAboveTheOldCounter()
    {
        // Three relations of the old counter to the rows: above the highest Num, above an empty
        // table, and below the highest Num. The next number must follow the larger of the two, so
        // that no number handed out before is used again.
        LegacyShop shop;
        shop.tables["Gomast"].px.lastAutoIncrement = 500;
        // A cash book emptied long ago: no row, and numbers handed out.
        shop.tables["Account"].px.rows.clear();
        shop.tables["Account"].expected.clear();
        shop.tables["Account"].px.lastAutoIncrement = 40;
        shop.tables["InOut"].px.lastAutoIncrement = 0;
        shop.write(folder);
        import();
        // InsertRecord returns the new record's Num. The counters 500 and 40 give 501 and 41,
        // although no imported row carries the number 500 or 40.
        QCOMPARE(InsertRecord(Store(), "Gomast", {{"Gono", "99999"}}), 501);
        QCOMPARE(InsertRecord(Store(), "Account", {{"GDate", "2024-01-01"}}), 41);
        // A counter below the highest Num: the highest decides.
        const qint64 highest = scalar("SELECT max(Num) FROM InOut").toLongLong();
        QCOMPARE(InsertRecord(Store(), "InOut", {{"Gono", "00001"}}), highest + 1);
    }

    void deletedRowsStayDeleted()
    {
        LegacyShop shop;
        auto &sales = shop.tables["InOut"];
        // The extra row is a copy of the last sale with a changed second value. It is added to the
        // raw rows and not to the expected ones, so an import that reads it fails on the row
        // count.
        QVariantList gone = sales.px.rows.last();
        gone[1] = "DELETED";
        sales.px.rows << gone;
        sales.px.deletedRows = 1;
        shop.write(folder);
        import();
        compareWhole(shop);
        QCOMPARE(count("InOut"), sales.expected.size());
    }

    void textsAreCutAtCharacters()
    {
        LegacyShop shop;
        auto &products = shop.tables["Sangpum"];
        // A field wider in the old table than in the store: cut at a whole
        // Hangul syllable and reported.
        products.px.columns[1].length = 45;
        // 22 syllables of two bytes each in CP949 and one letter fill the 45 bytes of the widened
        // column. The store's 40 bytes hold 20 whole syllables.
        products.px.rows[0][1] = QString(22, QChar(0xD55C)) + "a";
        products.expected[0]["SangPum"] = QString(20, QChar(0xD55C));
        // The old engine cut a text inside a syllable: the half is dropped,
        // also where it was the 41st byte of the wider field.
        products.px.rows[2][1] = toCp949("가나") + toCp949("다").left(1);
        products.expected[2]["SangPum"] = "가나";
        // 20 syllables take 40 bytes and the stray half is byte 41. Once the half is dropped the
        // text fits, so nothing of it has to be cut.
        products.px.rows[3][1] = toCp949(QString(20, QChar(0xAC00))) + toCp949("다").left(1);
        products.expected[3]["SangPum"] = QString(20, QChar(0xAC00));
        shop.write(folder);
        const LegacyImportReport report = import();
        compareWhole(shop);
        // Only the first product is reported. Dropping half a syllable, as in rows 2 and 3, does
        // not count as a cut.
        QCOMPARE(report.cuts.count(), 1);
        QCOMPARE(report.cuts.kept()[0].table, "Sangpum");
        QCOMPARE(report.cuts.kept()[0].field, "SangPum");
        QCOMPARE(report.cuts.kept()[0].num, 1);
        QCOMPARE(report.cuts.kept()[0].bytes, 45);
        QCOMPARE(report.cuts.kept()[0].size, 40);
    }

    void strayCopiesAreNoTables()
    {
        LegacyShop shop;
        shop.write(folder);
        // The first stray file is no table at all and would be refused if it were read; the second
        // is a readable table with the columns of Account under a name that only begins like a
        // known one.
        writeFile(QDir(folder).filePath("GAEJUNG - 복사본.DB"), "not a table");
        WriteParadoxTable(QDir(folder).filePath("Gomast_old.DB"), shop.tables["Account"].px);
        import();
        compareWhole(shop);
    }

    void asciiTablesOfAnotherCodePage()
    {
        LegacyShop shop;
        auto &codes = shop.tables["Gaejung"];
        // Plain ASCII has the same bytes in both code pages, so the table can be read without
        // loss. The loop below must therefore replace the texts in all Alpha columns, on the raw
        // and the expected side alike.
        codes.px.codePage = 1252;
        for (int r = 0; r < codes.px.rows.size(); ++r)
            for (int c = 0; c < codes.px.columns.size(); ++c)
                if (codes.px.columns[c].type == PxType::Alpha) {
                    // Even rows get C0, C2 and so on, odd rows a blank, so that NULL is covered as
                    // well.
                    const QVariant text = r % 2 ? QVariant() : QVariant(QString("C%1").arg(r));
                    codes.px.rows[r][c] = text;
                    codes.expected[r][codes.px.columns[c].name] = text;
                }
        shop.write(folder);
        import();
        compareWhole(shop);
    }

    void oldPasswordsLogInOnce()
    {
        LegacyShop shop;
        auto &users = shop.tables["Damdang"];
        const QString key = "KivoKey";
        // Only the raw row is replaced and the expected one is not, so compareWhole cannot be used
        // in this test.
        users.px.rows[0] = {1, "사장", ScramblePassword(toCp949("7788"), toCp949(key), true), "마스터"};
        shop.write(folder);
        import();
        QCOMPARE(ListUsers(Store()).size(), users.px.rows.size());
        // The first login checks the imported scrambled password with the key and replaces it by a
        // hash. The second login has to succeed against that hash, and a wrong password must still
        // be turned down.
        QCOMPARE(CheckLogin(Store(), "사장", "7788", key).check, LoginCheck::Accepted);
        QVERIFY(IsPasswordHash(scalar("SELECT Passwd FROM Damdang WHERE Num = 1").toString()));
        QCOMPARE(CheckLogin(Store(), "사장", "7788", key).check, LoginCheck::Accepted);
        QCOMPARE(CheckLogin(Store(), "사장", "7789", key).check, LoginCheck::WrongPassword);
    }

    void refusesAStoreWithCustomersOrSales_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("customers") << "Gomast";
        QTest::newRow("sales") << "InOut";
    }
    void refusesAStoreWithCustomersOrSales()
    {
        QFETCH(QString, table);
        LegacyShop().write(folder);
        // A single record with nothing but a customer number is enough to make the store count as
        // used.
        InsertRecord(Store(), table, {{"Gono", "00042"}});
        try {
            import();
            QFAIL("a store with data was taken");
        } catch (const LegacyDataError &e) {
            QVERIFY(e.message().contains("새 저장소로만"));
        }
        // The inserted record is still alone, other tables stayed empty and Setup has its one
        // record, so the refusal left no part of the import behind.
        QCOMPARE(count(table), 1);
        QCOMPARE(count("Damdang") + count("Account"), 0);
        QCOMPARE(count("Setup"), 1);
    }

    // Damaged input is refused with the file named, and nothing changes.
    void refusesDamagedInput_data()
    {
        // The damage column picks the branch in the test, file names the file harmed or looked
        // for, and message is a piece of the text the error must contain.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("table cut mid-block") << "cut"
                                             << "Gomast.DB"
                                             << "잘려 있습니다";
        QTest::newRow("header counts more rows") << "more rows"
                                                 << "InOut.DB"
                                                 << "머리글은 20행";
        QTest::newRow("memo file missing") << "no memo file"
                                           << "Gomast.MB"
                                           << "파일이 없습니다";
        QTest::newRow("memo file cut") << "memo cut"
                                       << "Gomast.MB"
                                       << "메모가 손상";
        QTest::newRow("not a table") << "not a table"
                                     << "Account.DB"
                                     << "파라독스 테이블이 아닙니다";
        QTest::newRow("field of another type") << "field type"
                                               << "InOut.DB"
                                               << "OutPay 필드 형식";
        QTest::newRow("field missing") << "field missing"
                                       << "Gomast.DB"
                                       << "gName 필드가 없습니다";
        QTest::newRow("code page") << "code page"
                                   << "Gomast.DB"
                                   << "코드 페이지가 1252";
        QTest::newRow("two files of one table") << "two files"
                                                << "sangpum.db"
                                                << "여럿";
    }
    void refusesDamagedInput()
    {
        QFETCH(QString, damage);
        QFETCH(QString, file);
        QFETCH(QString, message);
        LegacyShop shop;
        if (damage == "field type")
            shop.tables["InOut"].px.columns[column(shop.tables["InOut"].px, "OutPay")] = {"OutPay", PxType::Alpha,
                                                                                          8};
        if (damage == "field missing") {
            // The column and its value in each row go together; otherwise later values would slip
            // under the wrong columns.
            shop.tables["Gomast"].px.columns.removeAt(2);
            for (QVariantList &row : shop.tables["Gomast"].px.rows)
                row.removeAt(2);
        }
        // asciiTablesOfAnotherCodePage imports a table with this same code page after making its
        // texts ASCII. Here the generated texts stay as they are and the table is refused.
        if (damage == "code page")
            shop.tables["Gomast"].px.codePage = 1252;
        shop.write(folder);
        const QString path = QDir(folder).filePath(file);
        // Taking 100 bytes off the end leaves the last data block incomplete.
        if (damage == "cut")
            writeFile(path, readFile(path).chopped(100));
        if (damage == "more rows") {
            QByteArray bytes = readFile(path);
            // Raises the row count in the header by one without adding a row: 19 sales become 20,
            // the number the expected message quotes.
            bytes[6] = char(bytes[6] + 1);
            writeFile(path, bytes);
        }
        if (damage == "no memo file")
            QFile::remove(path);
        // Keeps the first 4196 bytes, so the memo file exists and opens, but memos beyond that
        // point are gone.
        if (damage == "memo cut")
            writeFile(path, readFile(path).left(4096 + 100));
        if (damage == "not a table")
            writeFile(path, QByteArray("Account table of the shop\n").repeated(20));
        // Relies on a file system that tells sangpum.db from Sangpum.DB. Where case is ignored the
        // copy fails, the folder stays whole and the import succeeds.
        if (damage == "two files")
            QFile::copy(QDir(folder).filePath("Sangpum.DB"), path);

        try {
            import();
            QFAIL("damaged input was taken");
        } catch (const LegacyDataError &e) {
            // With two files for one table the message need not name this one, so only the second
            // check applies there.
            QVERIFY2(e.message().contains(QFileInfo(file).fileName(), Qt::CaseInsensitive)
                         || damage == "two files",
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // The first start's store, as it was.
        for (const TableDef &table : AllTables())
            QCOMPARE(count(table.name), table.name == "Setup" ? 1 : 0);
    }

    // `kivotra import-legacy FOLDER`: the program's own store, the report
    // beside the folder.
    void importsFromTheCommand()
    {
        const LegacyShop shop;
        shop.write(folder);
        const QString text = RunLegacyImport(folder);
        QVERIFY(text.contains("Gomast (Gomast.DB): 6행"));
        QVERIFY(text.endsWith(QString("보고서: %1\n").arg(scratch->filePath("Data-불러오기.txt"))));
        QVERIFY(QFile::exists(scratch->filePath("Data-불러오기.txt")));
        // The command leaves the store closed. CreateMissingTables opens it again, and
        // compareWhole needs that because it reads through Store().
        QVERIFY(!Store().isOpen());
        QVERIFY(CreateMissingTables());
        compareWhole(shop);
        // A second import finds the customers there.
        QVERIFY_THROWS_EXCEPTION(LegacyDataError, RunLegacyImport(folder));
    }

    void aFolderWithoutCustomersIsNoOldDataFolder()
    {
        // The folder has to exist here, so that the refusal is due to the missing customers table
        // and not to a missing folder.
        QDir().mkpath(folder);
        QVERIFY(!IsLegacyDataFolder(folder));
        QVERIFY_THROWS_EXCEPTION(LegacyDataError, import());
        LegacyShop().write(folder);
        QVERIFY(IsLegacyDataFolder(folder));
    }
};

// The import needs no windows, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TstLegacyImport)
#include "tst_legacyimport.moc"
