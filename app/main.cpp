#include "app/uMain.h"
#include "app/uSplash.h"
#include "foundation/Logging.h"
#include "foundation/ProcessState.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Prompter.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/CopyToServer.h"
#include "maintenance/MaintenanceProgress.h"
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
#include <QTextStream>

using namespace kivotra;

namespace {

// `kivotra --copy-store-to ALIAS`: the shop's SQLite store into the empty
// server store the alias names, without a window.
int copyStoreCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout), err(stderr);
    if (arguments.size() != 3) {
        err << "usage: kivotra --copy-store-to SERVER-ALIAS\n";
        return 2;
    }
    StartLogFile(ProgramFolder());
    try {
        out << CopyStoreToAlias(arguments[2]) << '\n';
        return 0;
    } catch (const MaintenanceError &e) {
        err << QString(e.message()).replace(QLatin1String("\r\r"), QLatin1String("\n")) << '\n';
        return 1;
    }
}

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
    if (argc > 1 && qstrcmp(argv[1], "--copy-store-to") == 0)
        return copyStoreCommand(argc, argv);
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
