/*
 * Makes Korean the default locale first and then loads and installs Qt's own texts, so a missing
 * translation file still leaves dates and calendars Korean.
 */
#include "widgets/WidgetKoreanLocale.h"

#include "foundation/Logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kivotra {

bool InstallKoreanLocale()
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);
    // Owned by the application, so it lives as long as the texts it gives.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(korean, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        qCWarning(lcStartup).noquote()
            << "Qt's Korean translations are missing in" << folder
            << "(Debian package qt6-translations-l10n); standard buttons stay in English";
        // It was never installed, so it is freed here instead of staying with the application
        // until exit; the default locale set above remains.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace kivotra
