/*
 * Checks the list helper that ties a table view to a store model: which record is current, what
 * deleting does to the selection, how a saved column layout is applied and which keys start which
 * action. Each test begins with four products whose names sort in the order they were inserted, so
 * row and insertion order agree. Records are followed by their Num, because row numbers shift when
 * others come or go. The layout tests build a view and model of their own, so that the layout can
 * be written before the helper reads it.
 */
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreModel.h"
#include "widgets/WidgetListGrid.h"

#include "support/TestStore.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The list helper over a real product table.
class TstListGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<QTableView> grid;
    // A child of the grid, so it is deleted with the grid and must not be used after that.
    StoreModel *model = nullptr;
    ListGrid *list = nullptr;
    // Names of the actions that keys have started, in order.
    QStringList pressed;
    // The Num of each product in insertion order: nums[0] is "가" and nums[3] is "라".
    QList<qint64> nums;

    QString currentName() const { return model->value(list->currentRow(), "SangPum").toString(); }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        nums.clear();
        for (const char *name : {"가", "나", "다", "라"})
            nums << InsertRecord(Store(), "Sangpum", {{"SangPum", name}, {"Pay", 1000}});
        grid = std::make_unique<QTableView>();
        model = new StoreModel("Sangpum", grid.get());
        pressed.clear();
        // The third action, for deleting, is left empty on purpose; recordKeys checks that the
        // Delete key then does nothing.
        list = new ListGrid(*grid, *model,
                            {[this] { pressed << "insert"; },
                             [this] { pressed << "edit"; },
                             {},
                             [this] { pressed << "find"; },
                             [this] { pressed << "escape"; }},
                            {{}, {}, "SangPum"});
        // The helper is attached before the table is read, so it arranges the grid when the
        // columns arrive.
        model->selectTable({}, {}, {"SangPum"});
        grid->show();
    }
    void cleanup()
    {
        // Takes the model with it while the store is still there.
        grid.reset();
        store.reset();
    }

    void hidesWhatTheLayoutHidesAndSelectsTheFirstRow()
    {
        QVERIFY(grid->isColumnHidden(model->column("Num")));
        QVERIFY(!grid->isColumnHidden(model->column("SangPum")));
        QCOMPARE(currentName(), QString("가"));
        // The current cell lies in the SangPum column named at construction, not in the hidden Num
        // column.
        QCOMPARE(grid->currentIndex().column(), model->column("SangPum"));
    }

    // Whoever reads the model again, the current record stays current even
    // when rows arrive before it.
    void keepsTheCurrentRecordAcrossRefreshes()
    {
        QVERIFY(list->select(nums[2]));
        // The digit sorts before the Hangul names, so "다" moves from row 2 to row 3. A helper that
        // remembered the row would now be on "나".
        InsertRecord(Store(), "Sangpum", {{"SangPum", "0 첫줄"}});
        model->refresh();
        QCOMPARE(currentName(), QString("다"));
        QCOMPARE(list->currentNum(), nums[2]);
        // Given a Num, refresh moves to that record instead of keeping the current one.
        list->refresh(nums[3]);
        QCOMPARE(currentName(), QString("라"));
    }

    // Of 가, 나, 다, 라, deleting row 1 moves on to "다" below it. Deleting row 3 leaves nothing below,
    // so "다" above it becomes current.
    void deletingSelectsTheNeighbour_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("after");
        QTest::newRow("the next one below") << 1 << true << "다";
        QTest::newRow("the one above at the end") << 3 << true << "다";
        QTest::newRow("refused keeps it") << 1 << false << "나";
    }
    void deletingSelectsTheNeighbour()
    {
        QFETCH(int, row);
        QFETCH(bool, confirmed);
        QFETCH(QString, after);
        list->selectRow(row);
        // The callback does the deleting itself and returns whether it did; on false the row and
        // the selection stay as they were.
        list->removeCurrent([&](qint64 num) {
            if (confirmed)
                Exec(Store(), "DELETE FROM Sangpum WHERE Num = ?", {num});
            return confirmed;
        });
        QCOMPARE(model->rowCount(), confirmed ? 3 : 4);
        QCOMPARE(currentName(), after);
    }

    void deletingTheLastRecordLeavesNoneCurrent()
    {
        Exec(Store(), "DELETE FROM Sangpum WHERE Num <> ?", {nums[0]});
        list->refresh();
        list->removeCurrent([](qint64 num) {
            Exec(Store(), "DELETE FROM Sangpum WHERE Num = ?", {num});
            return true;
        });
        // With no rows left the helper reports row -1 and Num 0, so callers have to allow for
        // both.
        QCOMPARE(list->currentRow(), -1);
        QCOMPARE(list->currentNum(), 0);
        bool asked = false;
        // With no current record the callback is not called at all, so no question is asked about
        // nothing.
        list->removeCurrent([&](qint64) { return asked = true; });
        QVERIFY(!asked);
    }

    // A restore or a repair closes the model and opens it again: the grid
    // comes back arranged, hidden fields hidden and the saved layout applied.
    void reopenedModelIsArrangedAgain()
    {
        // Puts Pay in the first place and makes SangPum 150 wide; both are checked below.
        QVERIFY(IniFile(SettingsFilePath())
                    .writeValues("LIST", {{"Num", "2,0,1,0"}, {"SangPum", "1,150,0,0"}, {"Pay", "0,90,0,0"}}));
        QTableView view;
        StoreModel products("Sangpum");
        products.selectTable({}, {}, {"SangPum"});
        // Attached after the table was read, unlike in init, so the helper also has to arrange
        // columns that are already there.
        ListGrid layoutList(view, products, {}, {{}, "LIST", {}});
        // The first round checks the arrangement made on attaching, the second the one made after
        // the model was closed and read again.
        for (int opening = 0; opening < 2; ++opening) {
            QVERIFY(view.isColumnHidden(products.column("Num")));
            QCOMPARE(view.horizontalHeader()->logicalIndex(0), products.column("Pay"));
            QCOMPARE(view.horizontalHeader()->sectionSize(products.column("SangPum")), 150);
            // Closing the model removes the columns from the header, and their widths and places
            // go with them.
            products.clear();
            QCOMPARE(view.horizontalHeader()->count(), 0);
            products.selectTable({}, {}, {"SangPum"});
        }
    }

    // A saved layout that does not fit the grid is not half applied.
    void layoutNotOfThisGridIsNotApplied_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("shows a hidden field") << "Num";
        QTest::newRow("names a field the table lacks") << "Price";
    }
    void layoutNotOfThisGridIsNotApplied()
    {
        QFETCH(QString, field);
        // The SangPum entry would fit by itself, but the other field spoils the layout, so the
        // width of 150 must not appear.
        QVERIFY(IniFile(SettingsFilePath()).writeValues("LIST", {{field, "2,100,0,0"}, {"SangPum", "1,150,0,0"}}));
        QTableView view;
        StoreModel products("Sangpum");
        products.selectTable({}, {}, {"SangPum"});
        ListGrid layoutList(view, products, {}, {{}, "LIST", {}});
        QVERIFY(view.isColumnHidden(products.column("Num")));
        // The columns keep the table's own order, with the hidden Num still in front.
        QCOMPARE(view.horizontalHeader()->logicalIndex(0), products.column("Num"));
        QVERIFY(view.horizontalHeader()->sectionSize(products.column("SangPum")) != 150);
    }

    void recordKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("Insert") << int(Qt::Key_Insert) << QStringList{"insert"};
        QTest::newRow("Enter") << int(Qt::Key_Return) << QStringList{"edit"};
        QTest::newRow("Space") << int(Qt::Key_Space) << QStringList{"find"};
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QStringList{"escape"};
        QTest::newRow("Delete without an action moves nothing") << int(Qt::Key_Delete) << QStringList{};
    }
    void recordKeys()
    {
        QFETCH(int, key);
        QTest::keyClick(grid.get(), Qt::Key(key));
        QFETCH(QStringList, actions);
        QCOMPARE(pressed, actions);
        // The actions only note their names, so no key may have changed the four records.
        QCOMPARE(model->rowCount(), 4);
    }
};

QTEST_MAIN(TstListGrid)
#include "tst_listgrid.moc"
