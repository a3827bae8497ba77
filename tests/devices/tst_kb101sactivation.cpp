// The KB101S through the real main window and sale window, over a
// pseudo-terminal, with the main window's activations coming where a window
// system may put them: while the sale window closes, after the sale
// follow-up has started writing the card, or after an error's message box.
#include "Kb101sDevice.h"
#include "PtyDevice.h"
#include "app/uMain.h"
#include "customers/CustomerRecords.h"
#include "devices/Kb101sFrames.h"
#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetModal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::kb101s;
using namespace kivotra::test;
using kivotra::tools::Kb101sDevice;
using kivotra::tools::PtyDevice;

namespace {

// When the main window becomes active again, relative to the card's exchange.
enum class Activation {
    WhileTheSaleWindowCloses, // before the sale follow-up: the order the program expects
    AfterTheFollowUp,         // the follow-up has sent the stripe write, unanswered yet
    AfterAnErrorMessage,      // an error reply's message box closed; the card is being given back
};

QByteArray recorded(const QByteArray &frame)
{
    return frame.left(frame.lastIndexOf('\x03') + 1);
}

} // namespace

Q_DECLARE_METATYPE(Activation)

class TstKb101sActivation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<TDm> dm;
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<PtyDevice> line;
    Kb101sDevice device;
    QTimer pump;
    // The terminal's answers wait until the main window is active again.
    bool holding = false;
    int activations = 0;

    // The window system moves the activation away from the main window (to
    // a box or the closing sale window) and, later, back to it.
    void activateLater()
    {
        QApplication::setActiveWindow(nullptr);
        holding = true;
        QTimer::singleShot(20, main.get(), [this] { QApplication::setActiveWindow(main.get()); });
    }

    void sellInTheSaleWindow(Activation when)
    {
        installModalHook([this, when](QDialog &dialog) {
            if (dialog.objectName() != "FrmSales")
                return;
            QApplication::setActiveWindow(&dialog); // the window system activates the sale window
            connect(&dialog, &QDialog::finished, this, [this, when] {
                if (when == Activation::WhileTheSaleWindowCloses)
                    QApplication::setActiveWindow(main.get());
                else if (when == Activation::AfterTheFollowUp)
                    activateLater();
            });
            for (const auto &[name, text] :
                 {std::pair{"edtSangName", "커피"}, {"edtSalePay", "10000"}, {"edtCashPay", "10000"}})
                typeInto(child<QWidget>(dialog, name), text);
            dialog.findChild<QPushButton *>("btnOk")->setFocus();
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnOk"), Qt::LeftButton);
        });
    }

    qsizetype indexOf(const QByteArray &frame, qsizetype from = 0) const
    {
        return device.commands.indexOf(recorded(frame), from);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        state().LoggedIn = true;
        state().CurrentUserName = state().CurrentUserLevel = "마스터";
        QVariantMap values = NewCustomerValues("00001", "김하나", QDate(2026, 1, 1));
        values["BonusJanPay"] = 1000;
        InsertRecord(Store(), "Gomast", values);
        line = std::make_unique<PtyDevice>();
        QVERIFY(IniFile(SettingsFilePath()).writeValues("Ports", {{"COM1", line->slavePath()}}));
        Exec(Store(), "UPDATE Setup SET Reader = 'KB101S', Port = 'COM1', Title = '행복마트'");
        device = Kb101sDevice{};
        holding = false;
        activations = 0;
        connect(&pump, &QTimer::timeout, this, [this] {
            if (holding && !main->isActiveWindow())
                return;
            holding = false;
            device.serve(*line);
        });
        pump.start(5);

        dm = std::make_unique<TDm>(Store());
        main = std::make_unique<TFrmMain>();
        main->installEventFilter(this);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QTRY_VERIFY(device.commands.contains(recorded(StartFrame())));
    }
    void cleanup()
    {
        installModalHook({});
        pump.stop();
        pump.disconnect();
        main.reset();
        dm.reset();
        line.reset();
        store.reset();
    }

    // Whenever the main window becomes active again, the card's exchange
    // goes on: the card is written and printed with the sale just made (or
    // read again after the error) and the terminal waits for the next card.
    void cardIsWrittenWhateverTheActivationOrder_data()
    {
        QTest::addColumn<Activation>("when");
        QTest::addColumn<bool>("blank");
        QTest::newRow("blank card, activation first") << Activation::WhileTheSaleWindowCloses << true;
        QTest::newRow("blank card, follow-up first") << Activation::AfterTheFollowUp << true;
        QTest::newRow("known card, activation first") << Activation::WhileTheSaleWindowCloses << false;
        QTest::newRow("known card, follow-up first") << Activation::AfterTheFollowUp << false;
        QTest::newRow("error reply, message box, activation") << Activation::AfterAnErrorMessage << false;
    }
    void cardIsWrittenWhateverTheActivationOrder()
    {
        QFETCH(Activation, when);
        QFETCH(bool, blank);
        const qint64 kim = *FindCustomerByGono(Store(), "00001");
        if (blank)
            device.insertBlank();
        else
            device.insertCard("00001", 0, 5);
        if (when == Activation::AfterAnErrorMessage) {
            // The first read fails; the message's box closes and the main
            // window becomes active while the card is given back.
            device.failNext = "14";
            connect(&pump, &QTimer::timeout, this, [this, moved = false]() mutable {
                if (!store->prompter.shown.isEmpty() && !std::exchange(moved, true))
                    activateLater();
            });
        }
        sellInTheSaleWindow(when);
        main->findChild<QToolButton *>("btnRead")->click();
        if (when == Activation::AfterAnErrorMessage) {
            QTRY_VERIFY(device.givenBack);
            // The operator puts the card in again: the terminal is asked for
            // one again a second after it gave this one back.
            device.slot = std::exchange(device.givenBack, std::nullopt);
        }
        if (blank) {
            QTRY_VERIFY(device.commands.contains(recorded(AnswerCardFrame())));
            QVERIFY(main->MoveToCustomer(kim)); // the operator picks the customer and sells
            main->btnSalesClick();
        }
        QTRY_VERIFY2_WITH_TIMEOUT(device.givenBack && !device.givenBack->printed.isEmpty(),
                                  device.commands.join(' ').constData(), 10000);
        installModalHook({});

        const Kb101sDevice::Card card = *device.givenBack;
        QCOMPARE(card.stripe, (blank ? QByteArray("1000010105") : QByteArray("1000010006")) + QByteArray(20, '0'));
        QCOMPARE(card.printed.keys(), blank ? (QList<int>{0, 1, 2, 3, 4, 5}) : QList<int>{6});
        QVERIFY(card.printed.last().contains("10,000"));
        QCOMPARE(scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {kim}).toInt(), blank ? 1 : 0);

        // The start went out after the card was reported and before the
        // stripe write; between the write and the card going back only its
        // printing.
        const QByteArray write = recorded(WriteStripeFrame(QByteArray("00001"), blank ? 1 : 0, blank ? 5 : 6));
        const qsizetype written = indexOf(write);
        const qsizetype reported = device.commands.lastIndexOf(recorded(AnswerCardFrame()), written);
        QVERIFY2(reported >= 0 && written > reported, device.commands.join(' ').constData());
        QVERIFY(device.commands.mid(reported, written - reported).contains(recorded(StartFrame())));
        const qsizetype back = indexOf(GiveBackFrame(), written);
        for (const QByteArray &frame : device.commands.mid(written + 1, back - written - 1))
            QVERIFY2(frame.startsWith("\x02"
                                      "C50"),
                     frame.constData());
        // And the terminal waits for the next card.
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(WaitForCardFrame(), back) > back, 3000);
        QCOMPARE(store->prompter.shown,
                 when == Activation::AfterAnErrorMessage ? QStringList{"자기 데이터 읽기 이상"} : QStringList{});
        QVERIFY(activations > 1);
    }

    // A card put in while a long operation runs: no sale window opens
    // inside the run; once it is over the card's customer gets the sale
    // window, and the card is written and given back as after any sale.
    void cardInsertedDuringALongOperationIsSoldAfterIt()
    {
        bool openedInsideTheRun = false;
        installModalHook([&](QDialog &dialog) {
            openedInsideTheRun |= LongOperationRunning();
            dialog.reject();
        });
        device.insertCard("00001", 0, 5);
        main->findChild<QToolButton *>("btnRead")->click();
        // The run's progress shows on the main window, as the clean-up's does.
        QProgressBar &bar = *main->findChild<QProgressBar *>("pnProgressbar");
        const LongOperation backup{false, [&](const ProgressReport &report) {
                                       QElapsedTimer running;
                                       running.start();
                                       QElapsedTimer sinceReported;
                                       while (!sinceReported.isValid() || sinceReported.elapsed() < 1500) {
                                           if (!sinceReported.isValid()
                                               && device.commands.contains(recorded(AnswerCardFrame())))
                                               sinceReported.start();
                                           QVERIFY(running.elapsed() < 10000);
                                           report(1, 2);
                                           QThread::msleep(5);
                                       }
                                       report(2, 2);
                                   }};
        QCOMPARE(RunLongOperation(backup, bar), LongRunResult::Done);
        bar.hide();
        QVERIFY(!openedInsideTheRun);

        sellInTheSaleWindow(Activation::WhileTheSaleWindowCloses);
        QTRY_VERIFY2_WITH_TIMEOUT(device.givenBack && !device.givenBack->printed.isEmpty(),
                                  device.commands.join(' ').constData(), 10000);
        installModalHook({});
        QCOMPARE(device.givenBack->printed.keys(), QList<int>{6});
        QVERIFY(device.givenBack->printed.last().contains("10,000"));
        QCOMPARE(store->prompter.shown, QStringList{});
        // And the terminal waits for the next card.
        const qsizetype back = indexOf(GiveBackFrame());
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(WaitForCardFrame(), back) > back, 3000);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == main.get() && event->type() == QEvent::ActivationChange && main->isActiveWindow())
            ++activations;
        return QObject::eventFilter(watched, event);
    }
};

QTEST_MAIN(TstKb101sActivation)
#include "tst_kb101sactivation.moc"
