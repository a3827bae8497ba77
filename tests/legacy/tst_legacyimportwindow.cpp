/*
 * Drives the import window as an operator would, by keyboard, and checks the three ways into it:
 * restoring an old backup archive, opening the window on a folder or archive, and the offer at
 * program start. Answers to questions are queued in the store's prompter before the action that
 * asks them, and the texts it has shown are compared afterwards in order. Windows opened from
 * inside the program are handled by an installed modal hook, which must be removed again because
 * it refers to locals of the test. Refused imports must leave no customers in the store.
 */
#include "foundation/ProcessState.h"
#include "legacy/uLegacyImport.h"
#include "maintenance/uRestore.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"
#include "support/DriveModal.h"
#include "support/LegacyShop.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <zip.h>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// A backup of the Paradox era: every file of the folder under its bare name,
// or the name entryName gives it.
void zipFolder(const QString &folder, const QString &archive,
               const std::function<QString(const QString &)> &entryName = {})
{
    int error = 0;
    // An archive already at this path is emptied first, so entries of an earlier run cannot mix
    // in.
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(za);
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        // Start 0 and length -1 take the whole file. libzip reads it only in zip_close, so the
        // folder's files must stay in place until then. Once zip_file_add succeeds the archive
        // owns the source and it must not be freed here.
        zip_source_t *src = zip_source_file(za, QFile::encodeName(file.filePath()).constData(), 0, -1);
        QVERIFY(src);
        const QString name = entryName ? entryName(file.fileName()) : file.fileName();
        QVERIFY(zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(za), 0);
}

// Presses the button from the keyboard, as the operator tabbing to it does.
void press(QDialog &d, const char *name)
{
    // The button needs the focus first, as Space acts on the focused button. A disabled button
    // does not react, so pressing it has no effect.
    auto *button = child<QPushButton>(d, name);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
}

qint64 customers()
{
    return scalar("SELECT COUNT(*) FROM Gomast").toLongLong();
}

const QString Imported = QStringLiteral("이전 프로그램의 자료를 불러왔습니다. (모두 %1행)\r\r"
                                        "표마다 행 수와 합계는 보고서에 있습니다.");

} // namespace

class TstLegacyImportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> store;
    // Built on Store(), so it is created after the store and released before it.
    std::unique_ptr<TDm> dm;
    std::unique_ptr<QTemporaryDir> scratch;

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        dm = std::make_unique<TDm>(Store());
        scratch = std::make_unique<QTemporaryDir>();
        InstallLegacyArchiveOffer();
    }
    void cleanup()
    {
        // The offer is held statically by TFrmRestore and would otherwise carry over into the next
        // test.
        TFrmRestore::setParadoxArchiveOffer({});
        dm.reset();
        store.reset();
        scratch.reset();
    }

    // "자료 불러오기" of a backup of the Paradox era offers the import of its
    // tables instead of refusing it.
    void restoreOffersTheImportOfAParadoxArchive()
    {
        const QString folder = scratch->filePath("Old");
        const LegacyShop shop;
        shop.write(folder);
        const QString archive = scratch->filePath("081231_180000.zip");
        zipFolder(folder, archive);
        // The closing message names the sum over all tables, so it is computed from the shop's
        // expected rows.
        qint64 rows = 0;
        for (const LegacyTable &t : shop.tables)
            rows += t.expected.size();

        // Consumed in the order asked: yes to deleting the present data, then the archive's path
        // for the file question.
        store->prompter.answers << true << archive;
        TFrmRestore restore;
        // Runs once for each window that opens. Pressing btnRestore opens the import window, which
        // calls this hook again from within that press; the restore window's btnClose is pressed
        // only after the import window has closed.
        installModalHook([&](QDialog &d) {
            QVERIFY(takeKeyboard(d));
            if (d.objectName() == "FrmRestore") {
                press(d, "btnRestore");
                press(d, "btnClose");
                return;
            }
            QCOMPARE(d.objectName(), QString("FrmLegacyImport"));
            press(d, "btnImport");
            // The import is finished when press returns, so the report can be read without
            // waiting.
            const QString report = child<QPlainTextEdit>(d, "memReport")->toPlainText();
            QVERIFY(report.contains("Gomast (Gomast.DB): 6행"));
            QVERIFY(report.contains(scratch->filePath("081231_180000-불러오기.txt")));
            press(d, "btnClose");
        });
        showModal(restore);
        installModalHook({});
        QCOMPARE(store->prompter.shown,
                 (QStringList{"기존의 사용중인 모든 자료가 삭제됩니다.\r\r복구 하시겠습니까?.", "자료 불러오기",
                              Imported.arg(rows)}));
        QCOMPARE(customers(), 6);
        // The shared models read the filled tables again.
        QCOMPARE(dm->DbGomast->rowCount(), 6);
        QVERIFY(QFile::exists(scratch->filePath("081231_180000-불러오기.txt")));
        // Nothing of the unpacked tables stays in the data folder.
        QCOMPARE(QDir(state().DataPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QDir(state().DataPath).entryList({"Kivotra.db*"}, QDir::Files | QDir::Hidden));
    }

    void aDamagedFolderIsRefusedAndTheWindowStaysReady()
    {
        const QString folder = scratch->filePath("Old");
        LegacyShop().write(folder);
        QFile::remove(QDir(folder).filePath("Gomast.MB"));
        TFrmLegacyImport window(folder);
        DriveModal(window, [&](QDialog &d) {
            press(d, "btnImport");
            // After the refusal the button still works and no report is shown, so the operator can
            // mend the folder and try again.
            QVERIFY(child<QPushButton>(d, "btnImport")->isEnabled());
            QVERIFY(child<QPlainTextEdit>(d, "memReport")->toPlainText().isEmpty());
            press(d, "btnClose");
        });
        QCOMPARE(store->prompter.shown,
                 QStringList{"Gomast.MB 파일이 없습니다.\r\r(메모 필드의 내용이 든 파일입니다.)"});
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Warning);
        QCOMPARE(customers(), 0);
        QVERIFY(!window.report());
    }

    // The archive passes the entry checks of every archive before a table of
    // it is read.
    void anArchiveWithAnEntryOutsideItsFolderIsRefused()
    {
        const QString folder = scratch->filePath("Old");
        LegacyShop().write(folder);
        const QString archive = scratch->filePath("bad.zip");
        // One entry gets a name that climbs out of the folder, the rest stay ordinary. That single
        // entry must refuse the whole archive.
        zipFolder(folder, archive, [](const QString &name) { return name == "Sangpum.DB" ? "../" + name : name; });

        TFrmLegacyImport window(archive);
        DriveModal(window, [&](QDialog &d) {
            press(d, "btnImport");
            press(d, "btnClose");
        });
        QCOMPARE(store->prompter.shown,
                 QStringList{"백업 파일에 허용되지 않는 이름의 항목이 있습니다.\r\r../Sangpum.DB"});
        QCOMPARE(customers(), 0);
        // The place where the entry would land if its name were followed from the data folder.
        QVERIFY(!QFile::exists(QDir(state().DataPath).filePath("../Sangpum.DB")));
    }

    // A first start on an empty store beside the older program's tables.
    void aFirstStartOffersTheTablesOfTheDataFolder()
    {
        LegacyShop().write(state().DataPath);
        // Declining imports nothing and is not remembered: the second call below asks the same
        // question again.
        store->prompter.answers << false;
        OfferLegacyImportAtStart(Store(), state().DataPath);
        QCOMPARE(customers(), 0);

        store->prompter.answers << true;
        installModalHook([&](QDialog &d) {
            QVERIFY(takeKeyboard(d));
            press(d, "btnImport");
            press(d, "btnClose");
        });
        OfferLegacyImportAtStart(Store(), state().DataPath);
        installModalHook({});
        QCOMPARE(customers(), 6);
        // Only the first two texts are the question; what follows them comes from the import
        // itself.
        QCOMPARE(store->prompter.shown.mid(0, 2),
                 QStringList(2,
                             "데이터 폴더에 이전 프로그램의 자료(Gomast.DB 등)가 있습니다.\r\r"
                             "이 자료를 불러오시겠습니까?"));

        // Once the store holds customers nothing is offered again (a
        // question would find no scripted answer).
        const qsizetype shown = store->prompter.shown.size();
        OfferLegacyImportAtStart(Store(), state().DataPath);
        QCOMPARE(store->prompter.shown.size(), shown);
    }

    void noOfferWithoutTheOlderProgramsTables()
    {
        OfferLegacyImportAtStart(Store(), state().DataPath);
        QVERIFY(store->prompter.shown.isEmpty());
    }
};

// These tests show real widgets, so unlike the folder import tests they need a full QApplication.
QTEST_MAIN(TstLegacyImportWindow)
#include "tst_legacyimportwindow.moc"
