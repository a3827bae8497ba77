/*
 * Edits the shop's own business record through the TFrmUser window and checks what reaches the
 * store. Each test gets an empty TestStore, opens the window with run(), types into its boxes and
 * then applies or closes. The result is read back with LoadBusinessInfo() or by counting records,
 * so the checks do not rely on the window's own state. run() builds a new window each time, which
 * means that whatever a second opening shows has been loaded from the store.
 */
#include "store/BusinessInfo.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/SqlDialect.h"
#include "users/uUser.h"

#include "support/DriveModal.h"
#include "support/TestStore.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

QLineEdit *box(QWidget &w, const char *name)
{
    // A misspelt box name ends the run with that name in the message, instead of failing later on
    // a null pointer.
    auto *b = w.findChild<QLineEdit *>(QLatin1String(name));
    if (!b)
        qFatal("no box %s", name);
    return b;
}

int records()
{
    QSqlQuery q = Exec(Store(), "SELECT count(*) FROM " + sql::Name(Store(), "User"));
    // -1 stands for a count that gave no row, so it cannot pass for the 0 of an empty table.
    return q.next() ? q.value(0).toInt() : -1;
}

// Opens the window as the main window does and drives it while it is open.
int run(const std::function<void(QDialog &)> &drive)
{
    TFrmUser window;
    return DriveModal(window, drive);
}

} // namespace

class TstBusinessInfo : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void applyOnAnEmptyTableCreatesTheRecord()
    {
        QCOMPARE(records(), 0);
        const int result = run([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("사업자 정보"));
            box(d, "Sangho")->setText("행복마트");
            box(d, "SaNo")->setText("123-45-67890");
            box(d, "Uptae")->setText("소매");
            box(d, "Jongmok")->setText("잡화");
            box(d, "Name")->setText("홍길동");
            box(d, "Tel")->setText("02-555-1234");
            box(d, "Post")->setText("04524");
            box(d, "Juso1")->setText("서울 중구 세종대로 110");
            box(d, "Juso2")->setText("1층");
            QTest::mouseClick(d.findChild<QPushButton *>("btnApply"), Qt::LeftButton);
        });
        // Applying must close the window as accepted and turn the empty table into one record.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(records(), 1);
        const BusinessInfo b = LoadBusinessInfo(Store());
        QCOMPARE(QStringList({b.Sangho, b.SaNo, b.Uptae, b.Jongmok, b.Name, b.Tel, b.Post, b.Juso1, b.Juso2}),
                 QStringList({"행복마트", "123-45-67890", "소매", "잡화", "홍길동", "02-555-1234", "04524",
                              "서울 중구 세종대로 110", "1층"}));

        // Opening it again edits the same record.
        run([](QDialog &d) {
            QCOMPARE(box(d, "Sangho")->text(), QString("행복마트"));
            box(d, "Tel")->setText("02-555-9999");
            // F9 has to save just as the button does. The count stays at 1, which shows an update
            // and not a second record.
            QTest::keyClick(&d, Qt::Key_F9);
        });
        QCOMPARE(records(), 1);
        QCOMPARE(LoadBusinessInfo(Store()).Tel, QString("02-555-9999"));
    }

    // The close box drops the edits; nothing is left to be written later.
    void closingDropsTheEdits()
    {
        BusinessInfo b;
        b.Sangho = "행복마트";
        b.Fax = "02-555-0000";
        SaveBusinessInfo(Store(), b);
        // The box is changed but neither the button nor F9 is pressed, so the name saved above
        // must survive. Saving the reloaded record once more shows that no dropped edit slips in
        // with a later write.
        run([](QDialog &d) { box(d, "Sangho")->setText("다른 상호"); });
        BusinessInfo later = LoadBusinessInfo(Store());
        QCOMPARE(later.Sangho, QString("행복마트"));
        SaveBusinessInfo(Store(), later);
        QCOMPARE(LoadBusinessInfo(Store()).Sangho, QString("행복마트"));
        // Fields without a box keep their values through the window.
        run([](QDialog &d) { QTest::mouseClick(d.findChild<QPushButton *>("btnApply"), Qt::LeftButton); });
        QCOMPARE(LoadBusinessInfo(Store()).Fax, QString("02-555-0000"));
    }

    void overLongTextIsCutAtACharacterBoundary()
    {
        run([](QDialog &d) {
            // 21 syllables are 42 bytes; the trade name holds 40.
            box(d, "Sangho")->setText("가나다라마바사아자차카타파하가나다라마바사");
            box(d, "Name")->setText("abcdefghijkl");
            QTest::mouseClick(d.findChild<QPushButton *>("btnApply"), Qt::LeftButton);
        });
        const BusinessInfo b = LoadBusinessInfo(Store());
        // At two bytes a syllable, 40 bytes hold 20 of the 21, so the last one is dropped whole
        // and not split. The name field shows the same with plain letters: 10 of 12 remain.
        QCOMPARE(b.Sangho, QString("가나다라마바사아자차카타파하가나다라마바"));
        QCOMPARE(b.Name, QString("abcdefghij"));
    }

    void enterAndArrowsMoveBetweenTheBoxes()
    {
        run([](QDialog &d) {
            box(d, "Sangho")->setFocus();
            // Return moves on to the next box and must not set off a button, which is why the
            // window has to be visible at the end and the table still empty.
            QTest::keyClick(box(d, "Sangho"), Qt::Key_Return);
            QVERIFY(box(d, "SaNo")->hasFocus());
            QTest::keyClick(box(d, "SaNo"), Qt::Key_Down);
            QVERIFY(box(d, "Uptae")->hasFocus());
            QTest::keyClick(box(d, "Uptae"), Qt::Key_Up);
            QVERIFY(box(d, "SaNo")->hasFocus());
            QVERIFY(d.isVisible());
        });
        QCOMPARE(records(), 0);
    }
};

QTEST_MAIN(TstBusinessInfo)
#include "tst_businessinfo.moc"
