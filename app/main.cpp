#include "customers/uMain.h"
#include "foundation/CreateDB.h"
#include "foundation/Logging.h"
#include "foundation/ProcessState.h"
#include "foundation/UpgradeTables.h"
#include "foundation/WidgetKoreanLocale.h"
#include "foundation/WidgetModal.h"
#include "foundation/WidgetPrompter.h"
#include "foundation/uDm.h"
#include "foundation/uLogin.h"
#include "foundation/uSplash.h"

#include <QApplication>

using namespace kivotra;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartLogFile(ProgramFolder());
    qCInfo(lcStartup).noquote() << "Kivotra" << KIVOTRA_VERSION << "starting in" << ProgramFolder();
    InstallKoreanLocale();
    WidgetPrompter prompter;
    installPrompter(&prompter);

    auto splash = std::make_unique<TFrmSplash>();
    splash->show();
    QApplication::processEvents();

    const std::optional<CreatedNow> created = CreateMissingTables();
    if (!created)
        return 1;
    UpgradeTables(Store(), *created);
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
    const int rc = app.exec();
    installPrompter(nullptr);
    return rc;
}
