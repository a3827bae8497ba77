#include "sms/SmsSettings.h"

#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QDir>

namespace kivotra {

namespace {
const QString Section = QStringLiteral("SMS");

QString read(const QString &key, const QString &def)
{
    return IniFile(SettingsFilePath()).readString(Section, key, def).trimmed();
}

QString withoutTrailingSlash(QString address)
{
    // A loop, so several trailing slashes go too and a path starting with '/' joins with just one.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
} // namespace

QString ReadSmsLibraryPath()
{
    return read(QStringLiteral("Library"),
                QDir(ProgramLibraryFolder()).filePath(QLatin1String(SmsLibraryFileName)));
}

QString ReadSmsProviderSite()
{
    return withoutTrailingSlash(read(QStringLiteral("ProviderSite"), QStringLiteral("https://www.surem.com")));
}

QUrl SmsProviderPage(const QString &path, const QString &userId)
{
    QString address = ReadSmsProviderSite() + path;
    // The ID is used only when the path ends in '='; "a&b" is then added as "a%26b".
    if (path.endsWith(QLatin1Char('=')))
        address += QString::fromLatin1(QUrl::toPercentEncoding(userId));
    // StrictMode yields an invalid QUrl for a malformed address instead of repairing it.
    return QUrl(address, QUrl::StrictMode);
}

} // namespace kivotra
