/*
 * Checks how figures and paths are turned into what the user sees, and how TDm and StoreModel
 * present the records of a store. The format and folder cases are tables of data that need no
 * store. The other tests fill a TestStore, read it back through models, and keep those models in
 * an inner block so that they are gone before CloseStore() runs.
 */
#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"
#include "support/TestStore.h"
#include "text/NumberFormat.h"

#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

class TstDm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is one run of numberFormats(). In a format, the part after the semicolon serves
    // negative values.
    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << 1234567.0 << ",0;-,0"
                               << "1,234,567";
        QTest::newRow("negative money") << -1500.4 << ",0;-,0"
                                        << "-1,500";
        // Tells rounding away from zero from rounding to even, which would give 2.
        QTest::newRow("half rounds away") << 2.5 << ",0;-,0"
                                          << "3";
        // The value rounds to nothing, so the minus sign has to go with it; "-0" would be wrong.
        QTest::newRow("negative rounding to zero") << -0.4 << ",0;-,0"
                                                   << "0";
        // The format has no part for negative values, yet the sign must still appear.
        QTest::newRow("no separators") << -1234567.0 << "0"
                                       << "-1234567";
        // Sixteen digits, but still below 2 to the power of 53, so the double holds the number
        // exactly and no digit may change.
        QTest::newRow("beyond exact wholes") << 1234567890123456.0 << ",0;-,0"
                                             << "1,234,567,890,123,456";
        QTest::newRow("small") << 999.0 << "###,0;-###,0"
                               << "999";
        QTest::newRow("threshold") << 5000000.0 << "##,###,##0"
                                   << "5,000,000";
        QTest::newRow("hours") << 1234.5 << "###,##0.00"
                               << "1,234.50";
        // The closing 0 of the format forces a digit, so zero is shown and not left blank.
        QTest::newRow("price") << 0.0 << ",0"
                               << "0";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(FormatNumber(value, format), shown);
    }

    // A last folder named Data, in any case, is replaced by Images; under any other folder Images
    // is added.
    void imagesFolderFollowsTheDataFolder_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("images");
        QTest::newRow("Data folder") << "/srv/Shop/Data"
                                     << "/srv/Shop/Images";
        QTest::newRow("any case, trailing slash") << "/srv/Shop/data/"
                                                  << "/srv/Shop/Images";
        QTest::newRow("no Data part") << "/srv/Shop/store"
                                      << "/srv/Shop/store/Images";
        // The whole folder name is compared, so a name that merely ends in Data is kept.
        QTest::newRow("Data inside a name") << "/srv/MyData"
                                            << "/srv/MyData/Images";
    }
    void imagesFolderFollowsTheDataFolder()
    {
        QFETCH(QString, data);
        QFETCH(QString, images);
        QCOMPARE(ImagesPathFor(data), images);
    }

    void pagesAndRowPositions();
    // Customers and sales are entered out of order on purpose, so a model that merely kept the
    // order of entry would fail.
    void modelsShowCaptionsFormatsAndNewestSalesFirst()
    {
        TestStore store;
        const TestFolders &folders = store.folders;
        InsertRecord(Store(), "Gomast", {{"Gono", "00002"}, {"gName", "나"}, {"Outpay", 1234567.0}});
        InsertRecord(Store(), "Gomast", {{"Gono", "00001"}, {"gName", "가"}});
        InsertRecord(Store(), "InOut", {{"Gono", "00002"}, {"GDate", "2026-01-01"}, {"OutPay", 10.0}});
        InsertRecord(Store(), "InOut", {{"Gono", "00002"}, {"GDate", "2026-02-01"}, {"OutPay", 20.0}});
        InsertRecord(Store(), "InOut", {{"Gono", "00001"}, {"GDate", "2026-03-01"}, {"OutPay", 30.0}});

        {
            TDm dm(Store());
            // The instance is known while the object lives and is null again after the block, as
            // checked below.
            QCOMPARE(TDm::instance(), &dm);
            QCOMPARE(state().ImagesPath, folders.file("Images"));

            StoreModel *g = dm.DbGomast;
            QCOMPARE(g->value(0, "Gono").toString(), QString("00001"));
            const int outpay = g->column("Outpay");
            QCOMPARE(g->headerData(outpay, Qt::Horizontal).toString(), QString("매출금액"));
            // data() gives the text as shown, with separators, whereas value() gives the field
            // itself. Row 1 is customer 00002, who was entered first.
            QCOMPARE(g->index(1, outpay).data().toString(), QString("1,234,567"));
            QVERIFY(g->isHidden(g->column("Num")));
            QVERIFY(!g->isHidden(g->column("gName")));

            // Narrows the sales to one customer: two of the three remain, the February one on top.
            QVERIFY(dm.ShowSalesOf("00002"));
            QCOMPARE(dm.DbInOut->rowCount(), 2);
            QCOMPARE(dm.DbInOut->value(0, "GDate").toString(), QString("2026-02-01"));

            // The limit is bound as a number. SQLite ranks every number below any text, so a limit
            // bound as text would let no group through. Customer 00002 totals 10 + 20 = 30 and
            // 00001 has 30, so both pass.
            QVERIFY(dm.OpenAnalyze("SELECT Gono, SUM(OutPay) AS Total, COUNT(*) AS N FROM InOut GROUP BY Gono "
                                   "HAVING SUM(OutPay) > ? ORDER BY Gono",
                                   {5.0}));
            QCOMPARE(dm.QrAnalyze->rowCount(), 2);
            QCOMPARE(dm.QrAnalyze->index(0, 0).data().toString(), QString("00001"));
            QCOMPARE(dm.QrAnalyze->index(1, 1).data().toString(), QString("30"));

            InsertRecord(Store(), "Gomast", {{"Gono", "00003"}, {"Outpay", -1234.0}});
            // A computed column matches no field of the table, yet it still gets separators and
            // sign: -1234 * 1000 is shown as -1,234,000.
            QVERIFY(dm.OpenAnalyze("SELECT Outpay * 1000 FROM Gomast WHERE Gono = ?", {"00003"}));
            QCOMPARE(dm.QrAnalyze->index(0, 0).data().toString(), QString("-1,234,000"));
        }
        QCOMPARE(TDm::instance(), nullptr);
        CloseStore();
    }
};

void TstDm::pagesAndRowPositions()
{
    TestStore store;
    // Three pages' worth, with equal numbers to exercise the tie on Num, in
    // an insertion order unlike the sorted one.
    QList<qint64> nums;
    // 37 and 600 share no divisor, so the first 600 steps give each number from 00000 to 00599
    // once, and the last 100 repeat the first 100. For example, i = 1 and i = 601 both give 00037.
    for (int i = 0; i < 700; ++i)
        nums << InsertRecord(Store(), "Gomast", {{"Gono", QString("%1").arg((i * 37) % 600, 5, 10, QChar('0'))}});
    {
        StoreModel m("Gomast");
        // Num as the last sort key makes the order unique; without it, records with equal numbers
        // could change places between two page reads.
        QVERIFY(m.selectTable({}, {}, {"Gono", "Num"}));
        QCOMPARE(m.rowCount(), 700);
        QString previous;
        for (int row = 0; row < 700; ++row) {
            const QString gono = m.value(row, "Gono").toString();
            // Equal neighbours are allowed because 100 numbers occur twice.
            QVERIFY(gono >= previous);
            previous = gono;
            // Going from a row to its Num and back must end at the same row, for duplicates too.
            QCOMPARE(m.rowOfNum(m.value(row, "Num").toLongLong()), row);
        }
        // A record found by its number brings its page (and a neighbouring
        // one near its edge) in read from keys: the same rows as reading the
        // pages by their offsets.
        const auto samePagesFoundByKey = [&](const QString &where, const QVariantList &values,
                                             const QStringList &order) {
            QVERIFY(m.selectTable(where, values, order));
            // Both ends of the list and rows in between, some of them next to a page edge.
            for (int row : {0, 255, 300, 512, m.rowCount() - 1}) {
                // A new model for each row has no pages read yet, so rowOfNum() has to fetch them
                // itself and cannot lean on earlier reads.
                StoreModel byKey("Gomast");
                QVERIFY(byKey.selectTable(where, values, order));
                QCOMPARE(byKey.rowOfNum(m.value(row, "Num").toLongLong()), row);
                // Its page and the neighbouring ones the view may reach.
                const int first = row / StoreModel::PageSize * StoreModel::PageSize;
                // Covers the page before, the row's own page and the page after, cut off at the
                // ends of the list.
                for (int r = qMax(0, first - StoreModel::PageSize);
                     r < qMin(first + 2 * StoreModel::PageSize, m.rowCount()); ++r)
                    QCOMPARE(byKey.value(r, "Num"), m.value(r, "Num"));
            }
        };
        samePagesFoundByKey({}, {}, {"Gono", "Num"});
        // Both keys run downwards together, so the order is the exact reverse of an ascending one.
        samePagesFoundByKey("Gono >= ?", {"00100"}, {"Gono DESC", "Num DESC"});
        samePagesFoundByKey("Gono >= ?", {"00100"}, {"Gono DESC", "Num"}); // mixed: read by offset

        QVERIFY(m.selectTable("Gono >= ?", {"00300"}, {"Gono DESC", "Num"}));
        // The expected size is counted by a separate query, not taken from the model.
        QSqlQuery n = Exec(Store(), "SELECT COUNT(*) FROM Gomast WHERE Gono >= '00300'");
        QVERIFY(n.next());
        QCOMPARE(m.rowCount(), n.value(0).toInt());
        QCOMPARE(m.value(0, "Gono").toString(), QString("00599"));
        for (int row : {0, 1, 255, 256, m.rowCount() - 1})
            QCOMPARE(m.rowOfNum(m.value(row, "Num").toLongLong()), row);
        QCOMPARE(m.rowOfNum(nums[0]), -1); // 00000 is not selected
        // Nor is a record in the middle of the order that the filter leaves out.
        QVERIFY(m.selectTable("Gono <> ?", {"00037"}, {"Gono", "Num"}));
        // nums[1] holds 00037, which the filter excludes. Its neighbours on both sides are
        // selected, so a position worked out from the sort order alone would look plausible; the
        // filter must be checked as well.
        QCOMPARE(m.rowOfNum(nums[1]), -1);
        QCOMPARE(m.value(m.rowOfNum(nums[2]), "Num").toLongLong(), nums[2]);
    }
    CloseStore();
}

QTEST_GUILESS_MAIN(TstDm)
#include "tst_dm.moc"
