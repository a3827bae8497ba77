#include "app/uMain.h"
#include "app/uSplash.h"
#include "foundation/Logging.h"
#include "foundation/OperationError.h"
#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "legacy/LegacyImport.h"
#include "legacy/uLegacyImport.h"
#include "maintenance/CopyToServer.h"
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
#include <QTextStream>
#include <functional>

using namespace kivotra;

namespace {

// A command without a window: its one argument in, the operator's text on
// stdout, a failure on stderr.
int headlessCommand(int argc, char *argv[], const char *usage, const std::function<QString(const QString &)> &run)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout), err(stderr);
    if (arguments.size() != 3) {
        err << "usage: kivotra " << usage << '\n';
        return 2;
    }
    StartLogFile(ProgramFolder());
    try {
        out << run(arguments[2]) << '\n';
        return 0;
    } catch (const OperationError &e) {
        err << QString(e.message()).replace(QLatin1String("\r\r"), QLatin1String("\n")) << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // `kivotra --copy-store-to ALIAS`: the shop's SQLite store into the empty
    // server store the alias names.
    if (argc > 1 && qstrcmp(argv[1], "--copy-store-to") == 0)
        return headlessCommand(argc, argv, "--copy-store-to SERVER-ALIAS", CopyStoreToAlias);
    // `kivotra import-legacy FOLDER`: the older program's data folder into the
    // new store.
    if (argc > 1 && qstrcmp(argv[1], "import-legacy") == 0)
        return headlessCommand(argc, argv, "import-legacy FOLDER", ImportLegacyCommand);
    QApplication app(argc, argv);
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
