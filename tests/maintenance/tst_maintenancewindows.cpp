/*
 * Drives the backup, automatic backup, restore and rebuild windows as an operator would, by
 * clicking their buttons and reading their labels, lists and gauges. DriveModal or a modal hook
 * hands each open dialog to a lambda that does the clicking. In most tests a scripted prompter
 * stands in for message boxes and file dialogs: it takes its replies from answers and records
 * texts in shown. Afterwards the tests look at the backup folder, the stored settings and the
 * number of sales. Init fixes the clock, so archive names and due dates are known in advance.
 */
#include "MaintenanceFixture.h"

#include "foundation/Clock.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/uAutoBackup.h"
#include "maintenance/uBackup.h"
#include "maintenance/uDataRebuild.h"
#include "maintenance/uRestore.h"
#include "store/ShopSetup.h"
#include "store/uDm.h"
#include "support/DriveModal.h"
#include "support/SaleTotals.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Gives the file names in the order the window added them.
QStringList listed(QWidget &window)
{
    QStringList out;
    auto *list = child<QListWidget>(window, "lstFiles");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Only zip files count here, sorted by name. An empty result also covers a backup folder that was
// never made.
QStringList backups()
{
    return QDir(ProgramFile("Backup")).entryList({"*.zip"}, QDir::Files, QDir::Name);
}

} // namespace

class TstMaintenanceWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<TestStore>();
        AddCustomers(12);
        QVERIFY(AddSales(20));
        m_dm = std::make_unique<TDm>(Store());
        // This moment shows up in the tests as the archive name 260610_093015 and the backup date
        // 2026-06-10.
        Clock::setFixed(QDateTime(QDate(2026, 6, 10), QTime(9, 30, 15)));
    }
    void cleanup()
    {
        Clock::setFixed(std::nullopt);
        // The TDm was built on the store's connection, so it has to go before the store.
        m_dm.reset();
        m_store.reset();
    }

    void backupWindowWritesTheArchiveAndSaysHowManyFiles()
    {
        TFrmBackup window;
        QCOMPARE(window.windowTitle(), QString("자료 백업"));
        DriveModal(window, [&](QDialog &d) {
            QCOMPARE(child<QLabel>(d, "lblPhoto")->text(), QString("고객 사진 자료는 백업하지 않습니다."));
            // The checks follow without any waiting, so the window has to finish the whole backup
            // inside the click.
            child<QPushButton>(d, "btnBackup")->click();
            QCOMPARE(child<QLabel>(d, "lblPath")->text(), ProgramFile("Backup") + "/260610_093015.zip");
            QCOMPARE(listed(d), QStringList{"Kivotra.db"});
            QCOMPARE(child<QProgressBar>(d, "GaugeTotal")->value(), 100);
            QCOMPARE(child<QLabel>(d, "lblStatus")->text(), QString());
            QVERIFY(child<QPushButton>(d, "btnClose")->isEnabled());
            child<QPushButton>(d, "btnClose")->click();
        });
        // The message went to the scripted prompter, so no box had to be answered. It must be the
        // only one.
        QCOMPARE(m_store->prompter.shown, QStringList{"1 개의 파일을 압축하였습니다."});
        QCOMPARE(backups(), QStringList{"260610_093015.zip"});
    }

    // Covers both ways a folder setting can go wrong. A path with a drive letter is not absolute
    // here, so the backup still succeeds in the program's folder and a label names the setting
    // that was passed over. A folder that cannot be made ends in a message.
    void backupWindowNotesAForeignPathAndTellsAFailure()
    {
        ShopSetup setup = LoadShopSetup(Store());
        setup.BackupPath = "D:\\Kivotra\\Backup";
        SaveShopSetup(Store(), setup);
        TFrmBackup window;
        DriveModal(window, [&](QDialog &d) {
            child<QPushButton>(d, "btnBackup")->click();
            QVERIFY(child<QLabel>(d, "lblNote")->isVisible());
            QVERIFY(child<QLabel>(d, "lblNote")->text().contains("D:\\Kivotra\\Backup"));
        });
        QCOMPARE(backups(), QStringList{"260610_093015.zip"});

        setup.BackupPath = UnmakeableFolder(m_store->folders.program());
        SaveShopSetup(Store(), setup);
        // Forgets the message of the first window, so that the count below is that of the failing
        // one alone.
        m_store->prompter.shown.clear();
        TFrmBackup failing;
        DriveModal(failing, [&](QDialog &d) { child<QPushButton>(d, "btnBackup")->click(); });
        QCOMPARE(m_store->prompter.shown.size(), 1);
        // The first part says what failed, and the reason follows after two \r.
        QVERIFY(m_store->prompter.shown[0].startsWith("백업하지 못했습니다.\r\r백업 폴더를 만들 수 없습니다."));
    }

    // The period is 3 days and today is June 10, so June 8 is too recent and June 7 is just old
    // enough. A date in the future runs the backup as well.
    void automaticBackupRunsAtExitWhenItsPeriodHasPassed_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("runs");
        QTest::newRow("2 days ago") << "2026-06-08" << false;
        QTest::newRow("3 days ago") << "2026-06-07" << true;
        QTest::newRow("5 days ahead") << "2026-06-15" << true;
    }
    void automaticBackupRunsAtExitWhenItsPeriodHasPassed()
    {
        QFETCH(QString, last);
        QFETCH(bool, runs);
        ShopSetup setup = LoadShopSetup(Store());
        setup.BackupChk = 3;
        setup.BackupDate = last;
        SaveShopSetup(Store(), setup);

        // Stays false if no dialog opens, which is what the row that is not due expects.
        bool shown = false;
        installModalHook([&](QDialog &d) {
            shown = true;
            QCOMPARE(d.objectName(), QString("FrmAutoBackup"));
            // Without a close button in the title bar, the operator is led to btnExit, which
            // appears only later.
            QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
            auto *exit = child<QPushButton>(d, "btnExit");
            // Keeps events running until the button appears, since the backup need not be finished
            // when the hook is called.
            QTRY_VERIFY(exit->isVisible());
            QCOMPARE(child<QLabel>(d, "lblStatus")->text(), QString(" 1 개의 파일을 압축하였습니다."));
            QCOMPARE(listed(d), QStringList{"Kivotra.db"});
            exit->click();
        });
        QWidget owner;
        AutomaticBackupCheck(&owner);
        // Takes the hook out before the local variables it refers to are gone, and so that later
        // dialogs do not reach it.
        installModalHook({});
        QCOMPARE(shown, runs);
        QCOMPARE(backups().size(), runs ? 1 : 0);
        // The date moves to today only when a backup ran; otherwise the old text stays as it was.
        QCOMPARE(LoadShopSetup(Store()).BackupDate, runs ? QString("2026-06-10") : last);
    }

    // A failed automatic backup leaves its date as it was, so it runs again
    // at the next exit.
    void failedAutomaticBackupKeepsItsDate()
    {
        ShopSetup setup = LoadShopSetup(Store());
        // The last backup was 9 days ago with a period of 1, so it is due, and only the folder
        // makes it fail.
        setup.BackupChk = 1;
        setup.BackupDate = "2026-06-01";
        setup.BackupPath = UnmakeableFolder(m_store->folders.program());
        SaveShopSetup(Store(), setup);
        installModalHook([&](QDialog &d) {
            QTRY_VERIFY(child<QPushButton>(d, "btnExit")->isVisible());
            child<QPushButton>(d, "btnExit")->click();
        });
        AutomaticBackupCheck(nullptr);
        installModalHook({});
        QCOMPARE(LoadShopSetup(Store()).BackupDate, QString("2026-06-01"));
        // value(0) gives an empty text when nothing was shown, so the check fails instead of
        // reading past the list.
        QVERIFY(m_store->prompter.shown.value(0).startsWith("백업하지 못했습니다."));
    }

    // Follows the sales through a restore: 20 are in the archive, 15 more make 35, and 20 are left
    // afterwards. The archive lies in a temporary folder, so the only file in the backup folder is
    // the safety archive.
    void restoreWindowBringsBackAnArchiveAfterASafetyArchive()
    {
        QTemporaryDir work;
        const QString archive = QDir(work.path()).filePath("kept.zip");
        MakeArchive(Store(), state().DataPath, archive);
        QVERIFY(AddSales(15));
        // The tables are open when the restore starts, as they are in the running program. The row
        // count at the end shows that they can be read again on the restored store.
        m_dm->OpenAllTables();
        QCOMPARE(SalesCount(Store()), qint64(35));

        // The answers are used in the order of the prompts: yes to the question, then the path for
        // the file dialog.
        m_store->prompter.answers << true << archive;
        TFrmRestore window;
        QCOMPARE(window.windowTitle(), QString("자료 불러오기"));
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        DriveModal(window, [&](QDialog &d) {
            child<QPushButton>(d, "btnRestore")->click();
            QCOMPARE(listed(d), QStringList{"Kivotra.db"});
            QVERIFY(child<QPushButton>(d, "btnClose")->isEnabled());
        });
        // Question, title of the file dialog and closing message, in that order. The number in the
        // last one counts unpacked files.
        QCOMPARE(m_store->prompter.shown,
                 (QStringList{"기존의 사용중인 모든 자료가 삭제됩니다.\r\r복구 하시겠습니까?.", "자료 불러오기",
                              "압축 풀기 완료 : 1"}));
        QCOMPARE(SalesCount(Store()), qint64(20));
        QCOMPARE(backups(), QStringList{"Auto_260610_093015.zip"});
        QCOMPARE(m_dm->DbGomast->rowCount(), 12);
    }

    // The question before the restore is answered by the program's real box:
    // Enter takes its default, which keeps the data.
    void enterOnTheRestoreQuestionKeepsTheStore()
    {
        WidgetPrompter boxes;
        // Replaces the scripted prompter for this test. It must be put back before boxes goes out
        // of scope.
        installPrompter(&boxes);
        QString question;
        bool askedForAFile = false;
        TFrmRestore window;
        DriveModal(window, [&](QDialog &d) {
            // Queued before the click, because the click does not return while the box is open.
            // The timer fires in the box's own event loop, when the box is the active modal
            // widget.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                QTest::keyClick(box, Qt::Key_Return);
                // A Yes would open the file dialog next.
                QTimer::singleShot(200, [&] {
                    if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                        askedForAFile = true;
                        dialog->reject();
                    }
                });
            });
            child<QPushButton>(d, "btnRestore")->click();
            // Outlasts the 200 ms timer, so the look for a file dialog has happened before the
            // test goes on.
            QTest::qWait(400);
        });
        installPrompter(&m_store->prompter);
        // The real box shows line feeds where the scripted prompter records \r.
        QCOMPARE(question, QString("기존의 사용중인 모든 자료가 삭제됩니다.\n\n복구 하시겠습니까?."));
        QVERIFY(!askedForAFile);
        QCOMPARE(SalesCount(Store()), qint64(20));
        QCOMPARE(backups(), QStringList());
    }

    // A refusal ends after the question. The second window gets a yes and a text file named as a
    // zip.
    void restoreWindowRefusesABadArchiveAndAsksFirst()
    {
        QTemporaryDir work;
        const QString archive = QDir(work.path()).filePath("bad.zip");
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a zip");
        f.close();

        m_store->prompter.answers << false;
        TFrmRestore declined;
        DriveModal(declined, [&](QDialog &d) { child<QPushButton>(d, "btnRestore")->click(); });
        QCOMPARE(m_store->prompter.shown.size(), 1);

        m_store->prompter.answers << true << archive;
        TFrmRestore window;
        DriveModal(window, [&](QDialog &d) { child<QPushButton>(d, "btnRestore")->click(); });
        // The prompter still holds the first window's question. Question, file dialog and failure
        // message of the second make 4, so the failure is at index 3.
        QCOMPARE(m_store->prompter.shown.size(), 4);
        QVERIFY(
            m_store->prompter.shown[3].startsWith("자료를 불러오지 못했습니다.\r\r백업 파일을 열 수 없습니다."));
        QCOMPARE(SalesCount(Store()), qint64(20));
        // The archive was refused before a safety archive was made, so a bad file leaves nothing
        // behind in the backup folder.
        QCOMPARE(backups(), QStringList());
    }

    void rebuildWindowTidiesEveryTableOnce()
    {
        TFrmDataRebuild window;
        QCOMPARE(window.windowTitle(), QString("데이터 정리"));
        DriveModal(window, [&](QDialog &d) {
            auto *label = child<QLabel>(d, "lblInfo");
            QCOMPARE(label->text(), QString("데이터를 검사하고  최적화 합니다"));
            auto *button = child<QPushButton>(d, "btnRebuild");
            button->click();
            QCOMPARE(label->text(), QString("자료 정리가 완료 되었습니다."));
            // One step a table of the store, whatever it holds besides the shop's own.
            const int steps = child<QProgressBar>(d, "Gauge1")->maximum();
            QVERIFY(steps >= 12);
            QCOMPARE(child<QProgressBar>(d, "Gauge1")->value(), steps);
            // The button stays disabled after a run, so one window tidies the store just once.
            QVERIFY(!button->isEnabled());
        });
        QCOMPARE(m_store->prompter.shown, QStringList());
        QCOMPARE(m_dm->DbGomast->rowCount(), 12);
    }

private:
    // Members are destroyed in reverse order, so m_dm goes before the store even if cleanup did
    // not run.
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<TDm> m_dm;
};

// The windows are widgets and need a full QApplication.
QTEST_MAIN(TstMaintenanceWindows)
#include "tst_maintenancewindows.moc"
