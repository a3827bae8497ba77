#include "app/uSetup.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/ShopSetup.h"

#include "support/DriveModal.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QStringList Printers = {"Office Laser", "Receipt 80mm", "Label Printer"};
const QString Conflict = QStringLiteral("리더기 설정 포트와 CID설정 포트가 충돌하고 있습니다.");

QStringList ticked(QWidget &w)
{
    QStringList out;
    auto *list = child<QListWidget>(w, "lstPrinter");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// Clicks a check box on its indicator.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void tick(QWidget &w, const QStringList &names)
{
    auto *list = child<QListWidget>(w, "lstPrinter");
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class TstSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    IniFile settings() const { return IniFile(store->folders.file("Kivotra.ini")); }

    // Opens the settings window as the main window does, drives it and
    // leaves it however the test closes it (or closes it with its close box).
    int run(const std::function<void(QDialog &)> &drive, const QStringList &printers = Printers)
    {
        TFrmSetup window(printers);
        return DriveModal(window, drive);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        settings().writeInteger("UPDATE", "AUTO", 1);
    }
    void cleanup() { store.reset(); }

    void theWindowShowsTheStoredSettings()
    {
        run([this](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("기초설정"));
            auto *reader = child<QComboBox>(d, "Reader");
            QStringList readers;
            for (int i = 0; i < reader->count(); ++i)
                readers << reader->itemText(i);
            QCOMPARE(readers,
                     QStringList({"JST1320", "KT2220", "ZP2000", "KB101S", "WMR-100", "KBTYPE", "MST1222",
                                  "TP3700", "NONE"}));
            QCOMPARE(reader->currentText(), QString("KBTYPE"));
            QCOMPARE(child<QComboBox>(d, "Port")->count(), 9);
            QCOMPARE(child<QComboBox>(d, "Port")->itemText(0), QString("COM1"));
            QCOMPARE(child<QComboBox>(d, "Cid")->itemText(1), QString("SEEID U1"));
            QCOMPARE(child<QComboBox>(d, "CidPort")->currentText(), QString("NONE"));
            QCOMPARE(child<QLineEdit>(d, "CashSilver")->text(), QString("10"));
            QCOMPARE(child<QLineEdit>(d, "GOLD")->text(), QString("1,000,000"));
            QCOMPARE(child<QLineEdit>(d, "VIP")->text(), QString("5,000,000"));
            QCOMPARE(child<QLineEdit>(d, "EventChk")->text(), QString("1"));
            QCOMPARE(child<QLineEdit>(d, "BackupPath")->text(), store->folders.program() + "/Backup");
            QVERIFY(child<QCheckBox>(d, "chkUpdate")->isChecked());
            QCOMPARE(child<QLabel>(d, "lblNote")->text(),
                     QString("[ 리더기 설정] 을 변경한 경우 \n 프로그램을  종료 후 다시 실행하세요."));
        });
    }

    void applySavesEveryChange()
    {
        const int result = run([](QDialog &d) {
            child<QComboBox>(d, "Reader")->setCurrentText("TP3700");
            child<QComboBox>(d, "Port")->setCurrentText("COM3");
            child<QComboBox>(d, "Cid")->setCurrentText("SEEID S1");
            child<QComboBox>(d, "CidPort")->setCurrentText("COM4");
            child<QLineEdit>(d, "ReadStart")->setText("3");
            child<QLineEdit>(d, "ReadEnd")->setText("8");
            child<QLineEdit>(d, "CreditGold")->setText("2.5");
            child<QLineEdit>(d, "EtcVIP")->setText("7");
            child<QLineEdit>(d, "GOLD")->setText("2,000,000");
            child<QLineEdit>(d, "VIP")->setText("8000000");
            child<QLineEdit>(d, "EventChk")->setText("3");
            child<QLineEdit>(d, "BackupChk")->setText("7");
            child<QLineEdit>(d, "BackupPath")->setText("/srv/shop/backup");
            child<QLineEdit>(d, "Title")->setText("행복마트 회원카드");
            clickBox(child<QCheckBox>(d, "FixLevel"));
            QTest::mouseClick(child<QPushButton>(d, "btnApply"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(store->prompter.shown.isEmpty());
        const ShopSetup s = LoadShopSetup(Store());
        QCOMPARE(s.Reader + s.Port + s.Cid + s.CidPort, QString("TP3700COM3SEEID S1COM4"));
        QCOMPARE(s.ReadStart, 3.0);
        QCOMPARE(s.ReadEnd, 8.0);
        QCOMPARE(s.CreditGold, 2.5);
        QCOMPARE(s.EtcVIP, 7.0);
        QCOMPARE(s.CashSilver, 10.0);
        QCOMPARE(s.GOLD, 2000000.0);
        QCOMPARE(s.VIP, 8000000.0);
        QCOMPARE(s.EventChk, 3);
        QCOMPARE(s.BackupChk, 7);
        QCOMPARE(s.BackupPath, QString("/srv/shop/backup"));
        QCOMPARE(s.Title, QString("행복마트 회원카드"));
        QVERIFY(s.FixLevel);
        QCOMPARE(s.BackupDate, DefaultShopSetup().BackupDate);
    }

    void thePortsMustNotCollide_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("cidPort");
        QTest::addColumn<bool>("saved");
        QTest::newRow("same port") << "COM2"
                                   << "COM2" << false;
        QTest::newRow("both NONE") << "NONE"
                                   << "NONE" << true;
        QTest::newRow("different") << "COM1"
                                   << "COM2" << true;
    }
    void thePortsMustNotCollide()
    {
        QFETCH(QString, port);
        QFETCH(QString, cidPort);
        QFETCH(bool, saved);
        settings().writeInteger("Printer", "indx", 0);
        bool stayedOpen = false;
        run([&](QDialog &d) {
            child<QComboBox>(d, "Port")->setCurrentText(port);
            child<QComboBox>(d, "CidPort")->setCurrentText(cidPort);
            child<QLineEdit>(d, "Title")->setText("changed");
            tick(d, {"Label Printer"});
            QTest::mouseClick(child<QPushButton>(d, "btnApply"), Qt::LeftButton);
            stayedOpen = d.isVisible();
        });
        QCOMPARE(stayedOpen, !saved);
        QCOMPARE(store->prompter.shown, saved ? QStringList{} : QStringList{Conflict});
        const ShopSetup s = LoadShopSetup(Store());
        QCOMPARE(s.Title, saved ? QString("changed") : QString());
        QCOMPARE(s.Port, saved ? port : QString("NONE"));
        QCOMPARE(settings().readInteger("Printer", "indx", -1), saved ? 2 : 0);
    }

    void aValueThatIsNotANumberIsRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("rate") << "CashSilver"
                              << "10%"
                              << "일반 현금 결제";
        QTest::newRow("empty rate") << "EtcGold"
                                    << ""
                                    << "실버 기타결제";
        QTest::newRow("threshold") << "VIP"
                                   << "5,000,000원"
                                   << "골드 등급기준(매출)";
        QTest::newRow("infinite threshold") << "GOLD"
                                            << "inf"
                                            << "실버 등급기준(매출)";
        QTest::newRow("days") << "EventChk"
                              << "1.5"
                              << "생일/기념일 알림";
        QTest::newRow("backup days") << "BackupChk"
                                     << "일주일"
                                     << "자동 백업 주기";
        QTest::newRow("reader position") << "ReadEnd"
                                         << "five"
                                         << "유효자리(자리)";
    }
    void aValueThatIsNotANumberIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, name);
        bool stayedOpen = false;
        bool focused = false;
        run([&](QDialog &d) {
            child<QLineEdit>(d, "Title")->setText("changed");
            auto *edit = child<QLineEdit>(d, box.toLatin1().constData());
            edit->setText(text);
            QTest::mouseClick(child<QPushButton>(d, "btnApply"), Qt::LeftButton);
            stayedOpen = d.isVisible();
            focused = edit->hasFocus();
        });
        QVERIFY(stayedOpen);
        QVERIFY(focused);
        QCOMPARE(store->prompter.shown,
                 QStringList{QString("'%1' 값이 숫자가 아닙니다.\r\r숫자로 입력하세요.").arg(name)});
        QCOMPARE(LoadShopSetup(Store()).Title, QString());
    }

    void fixedLevelsDisableTheThresholds()
    {
        run([](QDialog &d) {
            auto *fix = child<QCheckBox>(d, "FixLevel");
            auto *gold = child<QLineEdit>(d, "GOLD");
            auto *vip = child<QLineEdit>(d, "VIP");
            QVERIFY(gold->isEnabled() && vip->isEnabled());
            clickBox(fix);
            QVERIFY(!gold->isEnabled() && !vip->isEnabled());
            QVERIFY(child<QLineEdit>(d, "CashVIP")->isEnabled());
            clickBox(fix);
            QVERIFY(gold->isEnabled() && vip->isEnabled());
        });
        ShopSetup s = LoadShopSetup(Store());
        s.FixLevel = true;
        SaveShopSetup(Store(), s);
        run([](QDialog &d) {
            QVERIFY(child<QCheckBox>(d, "FixLevel")->isChecked());
            QVERIFY(!child<QLineEdit>(d, "GOLD")->isEnabled());
        });
    }

    void enteringAThresholdDropsTheSeparators()
    {
        run([](QDialog &d) {
            auto *gold = child<QLineEdit>(d, "GOLD");
            gold->setFocus();
            QCOMPARE(gold->text(), QString("1000000"));
            gold->setText("1500000");
            child<QLineEdit>(d, "VIP")->setFocus();
            QCOMPARE(gold->text(), QString("1,500,000"));
            QCOMPARE(child<QLineEdit>(d, "VIP")->text(), QString("5000000"));
        });
    }

    void theStoredPrinterIsTicked_data()
    {
        QTest::addColumn<int>("stored"); // -1: no settings file at all
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QStringList>("tickedAtOpen");
        QTest::newRow("second") << 1 << Printers << QStringList{"Receipt 80mm"};
        QTest::newRow("no settings file") << -1 << Printers << QStringList{"Office Laser"};
        QTest::newRow("beyond the printers") << 5 << Printers << QStringList{};
        QTest::newRow("negative") << -3 << Printers << QStringList{};
        QTest::newRow("no printers") << 0 << QStringList{} << QStringList{};
    }
    void theStoredPrinterIsTicked()
    {
        QFETCH(int, stored);
        QFETCH(QStringList, printers);
        QFETCH(QStringList, tickedAtOpen);
        if (stored == -1) {
            QFile::remove(store->folders.file("Kivotra.ini"));
            store->prompter.answers << false; // the update question, without a settings file
        } else {
            settings().writeInteger("Printer", "indx", stored);
        }
        QStringList seen;
        run([&](QDialog &d) { seen = ticked(d); }, printers);
        QCOMPARE(seen, tickedAtOpen);
    }

    void applyStoresTheLastTickedPrinter_data()
    {
        QTest::addColumn<QStringList>("tick");
        QTest::addColumn<int>("stored");
        QTest::newRow("two ticked") << QStringList{"Office Laser", "Receipt 80mm"} << 1;
        QTest::newRow("one ticked") << QStringList{"Label Printer"} << 2;
        QTest::newRow("none ticked") << QStringList{} << 7;
    }
    void applyStoresTheLastTickedPrinter()
    {
        QFETCH(QStringList, tick);
        QFETCH(int, stored);
        settings().writeInteger("Printer", "indx", 7);
        run([&](QDialog &d) {
            ::tick(d, tick);
            QTest::mouseClick(child<QPushButton>(d, "btnApply"), Qt::LeftButton);
        });
        QCOMPARE(settings().readInteger("Printer", "indx", -1), stored);
    }

    // Closing without "적용" drops every edit, except the update box, which
    // is written whenever the window closes.
    void closingWritesOnlyTheUpdateBox()
    {
        const int result = run([](QDialog &d) {
            child<QLineEdit>(d, "Title")->setText("not saved");
            child<QComboBox>(d, "Port")->setCurrentText("COM5");
            tick(d, {"Label Printer"});
            clickBox(child<QCheckBox>(d, "chkUpdate"));
            d.close();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(settings().readInteger("UPDATE", "AUTO", -1), 0);
        QCOMPARE(settings().readInteger("Printer", "indx", -1), -1);
        const ShopSetup s = LoadShopSetup(Store());
        QCOMPARE(s.Title, QString());
        QCOMPARE(s.Port, QString("NONE"));
        // A later save of the record elsewhere does not bring the edits back.
        ShopSetup later = LoadShopSetup(Store());
        later.BackupDate = "2031-01-01";
        SaveShopSetup(Store(), later);
        QCOMPARE(LoadShopSetup(Store()).Title, QString());
    }

    void theUpdateQuestionIsAskedOnceWhenNeverAnswered_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void theUpdateQuestionIsAskedOnceWhenNeverAnswered()
    {
        QFETCH(bool, answer);
        QFile::remove(store->folders.file("Kivotra.ini"));
        store->prompter.answers << answer;
        bool boxTicked = false;
        run([&](QDialog &d) {
            boxTicked = child<QCheckBox>(d, "chkUpdate")->isChecked();
            // A message in between does not ask again or undo the operator's choice.
            child<QComboBox>(d, "Port")->setCurrentText("COM1");
            child<QComboBox>(d, "CidPort")->setCurrentText("COM1");
            clickBox(child<QCheckBox>(d, "chkUpdate"));
            QTest::mouseClick(child<QPushButton>(d, "btnApply"), Qt::LeftButton);
            // The window loses the focus to the message and gets it back.
            QWidget message;
            message.show();
            message.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&message));
            message.close();
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
        });
        QCOMPARE(boxTicked, answer);
        QCOMPARE(store->prompter.shown,
                 QStringList({"프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?", Conflict}));
        QCOMPARE(settings().readInteger("UPDATE", "AUTO", -1), answer ? 0 : 1);
    }
};

QTEST_MAIN(TstSetup)
#include "tst_setup.moc"
