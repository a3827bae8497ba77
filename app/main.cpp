#include "app/CommandLine.h"
#include "app/uMain.h"
#include "app/uSplash.h"
#include "foundation/Logging.h"
#include "foundation/OperationError.h"
#include "foundation/ProcessState.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Prompter.h"
#include "legacy/uLegacyImport.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreJournal.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/StoreCheck.h"
#include "store/UpgradeTables.h"
#include "store/uDm.h"
#include "users/uLogin.h"
#include "widgets/WidgetKoreanLocale.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetPrompter.h"
#include "widgets/WidgetStoreOperation.h"

#include <QApplication>

using namespace kivotra;

namespace {

// A start that cannot go on: the reason in an error box, and the program ends.
int endStart(std::unique_ptr<TFrmSplash> &splash, const QString &reason)
{
    splash.reset();
    prompt().message(reason, Prompter::Kind::Error, ProgramTitle);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A headless command runs and ends before any window exists.
    if (const std::optional<int> rc = RunCommandLine(argc, argv))
        return *rc;
    QApplication app(argc, argv);
    // Desktops match the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kivotra.Kivotra"));
    PrepareProgramFolder();
    StartLogFile(ProgramFolder());
    qCInfo(lcStartup).noquote() << "Kivotra" << KIVOTRA_VERSION << "starting in" << ProgramFolder();
    InstallKoreanLocale();
    WidgetPrompter prompter;
    installPrompter(&prompter);

    auto splash = std::make_unique<TFrmSplash>();
    splash->show();
    QApplication::processEvents();

    if (const QString oversized = OversizedSettingsText(); !oversized.isEmpty())
        prompt().message(oversized, Prompter::Kind::Warning);
    // What a killed restore left is completed or undone before the store is
    // looked at; a failed alias lookup is told by the step after.
    if (const AliasDataPath data = GetAliasDataPath(QStringLiteral("Kivotra"));
        data.problem == AliasDataPath::Problem::None)
        if (const std::optional<QString> failure = FinishInterruptedRestore(data.path))
            return endStart(splash, *failure);
    const StoreStart created = CreateMissingTables();
    if (!created)
        return endStart(splash, created.failure);
    if (!created.warning.isEmpty())
        prompt().message(created.warning, Prompter::Kind::Warning);
    if (!created.damage.isEmpty())
        prompt().message(created.damage, Prompter::Kind::Error);
    if (created.damage.isEmpty())
        UpgradeTables(Store(), *created);
    RemoveBackupLeftovers(Store());
    QApplication::setApplicationName(QStringLiteral("Kivotra"));
    InstallLegacyArchiveOffer();
    OfferLegacyImportAtStart(Store(), state().DataPath);

    TDm dm(Store());
    TFrmMain main;
    splash.reset();
    if (!main.instanceSlotTaken())
        return 0;

    {
        TFrmLogIn login;
        showModal(login);
    }
    // A cancelled login ends the program here, before the main window could
    // run anything of a working session (the automatic-backup check included).
    if (!state().LoggedIn)
        return 0;

    main.show();
    // A store too large to check during start-up is checked beside the work.
    StoreCheckRunner storeCheck;
    QObject::connect(&storeCheck, &StoreCheckRunner::damaged, &main, [](const QString &message) {
        RunStoreOperation([] { HoldDamagedStore(Store()); });
        prompt().message(message, Prompter::Kind::Error);
    });
    if (created.checkLater)
        storeCheck.start(StoreFile(state().DataPath));
    const int rc = app.exec();
    installPrompter(nullptr);
    return rc;
}
