#include "app/CommandLine.h"
#include "app/uMain.h"
#include "app/uSplash.h"
#include "foundation/Logging.h"
#include "foundation/OperationError.h"
#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "legacy/uLegacyImport.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/StoreCheck.h"
#include "store/UpgradeTables.h"
#include "store/uDm.h"
#include "users/uLogin.h"
#include "widgets/WidgetKoreanLocale.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>

using namespace kivotra;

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
    const StoreStart created = CreateMissingTables();
    if (!created) {
        splash.reset();
        prompt().message(created.failure);
        return 1;
    }
    if (!created.warning.isEmpty())
        prompt().message(created.warning, Prompter::Kind::Warning);
    if (!created.damage.isEmpty())
        prompt().message(created.damage, Prompter::Kind::Error);
    UpgradeTables(Store(), *created);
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
    QObject::connect(&storeCheck, &StoreCheckRunner::damaged, &main,
                     [](const QString &message) { prompt().message(message, Prompter::Kind::Error); });
    if (created.checkLater)
        storeCheck.start(StoreFile(state().DataPath));
    const int rc = app.exec();
    installPrompter(nullptr);
    return rc;
}
