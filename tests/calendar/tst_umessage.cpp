/*
 * Checks the greeting shown for a customer whose birthday or wedding anniversary is near. Each
 * test stores one customer, installs a hook that acts on the modal dialog, and then calls
 * ShowAnniversaryGreeting with the number the insert returned. The hook must be in place before
 * the call, because the dialog is read and closed from inside it.
 */
#include "calendar/uMessage.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "widgets/WidgetModal.h"

#include "support/TestStore.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

class TstUMessage : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // Dates are given as the already converted days of this year; an empty one means the customer
    // has none.
    qint64 addCustomer(const QString &yBirthDay, const QString &yMarryDay)
    {
        return InsertRecord(
            Store(), "Gomast",
            {{"Gono", "00001"}, {"gName", "홍길동"}, {"YbirthDay", yBirthDay}, {"YMarryDay", yMarryDay}});
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(15, 0)));
    }
    void cleanup()
    {
        // The hooks capture locals of their test by reference, so none may stay installed after
        // that test has returned.
        installModalHook({});
        Clock::setFixed(std::nullopt);
        store.reset();
    }

    void noticeShowsTheGreeting()
    {
        // The birthday is today and the anniversary tomorrow; both are due under the store's
        // initial setup, so the text joins them.
        const qint64 num = addCustomer("2024-05-10", "2024-05-11");
        QStringList lines;
        bool frameless = false;
        installModalHook([&](QDialog &d) {
            lines = {d.findChild<QLabel *>("Label1")->text(), d.findChild<QLabel *>("Label2")->text()};
            frameless = d.windowFlags().testFlag(Qt::FramelessWindowHint);
            QTest::mouseClick(d.findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        });
        ShowAnniversaryGreeting(Store(), num);
        QCOMPARE(lines, (QStringList{"홍길동님의", "생일[2024-05-10] 과\n기념일[2024-05-11] 를 축하드립니다."}));
        QVERIFY(frameless);
    }

    void clickOnThePictureCloses()
    {
        const qint64 num = addCustomer("2024-05-09", "");
        bool closed = false;
        installModalHook([&](QDialog &d) {
            QTest::mouseClick(d.findChild<QLabel *>("Image1"), Qt::LeftButton);
            // Starts out false, so the test also fails if no dialog ever appears and the hook is
            // not run.
            closed = !d.isVisible() && d.result() == QDialog::Accepted;
        });
        ShowAnniversaryGreeting(Store(), num);
        QVERIFY(closed);
    }

    void nothingShownWhenNotDue()
    {
        // With EventChk at 0 a day ahead or a day past is no longer due. The tests above show both
        // being greeted under the initial setup.
        Exec(Store(), "UPDATE Setup SET EventChk = 0");
        const qint64 num = addCustomer("2024-05-11", "2024-05-09");
        bool shown = false;
        installModalHook([&](QDialog &) { shown = true; });
        ShowAnniversaryGreeting(Store(), num);
        QVERIFY(!shown);
        QVERIFY(store->prompter.shown.isEmpty());
    }
};

QTEST_MAIN(TstUMessage)
#include "tst_umessage.moc"
