#include "foundation/OnlineUpgrade.h"

#include "foundation/HttpDownload.h"
#include "foundation/Logging.h"
#include "foundation/NetworkAddress.h"
#include "foundation/Prompter.h"
#include "foundation/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace kivotra {

namespace {

QUrl publishedAt(const QString &endpoint, const QString &folder, const QString &name)
{
    QString base = endpoint.trimmed();
    if (base.isEmpty())
        return {};
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("https://"));
    QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + folder + QLatin1Char('/') + name);
    return url;
}

// "Kivotra.exe" and "kivotra" both give "kivotra.inf": chopping just "exe" leaves the dot in
// place.
QString infoFileName(const QString &programFileName)
{
    QString name = programFileName.toLower();
    if (name.endsWith(QLatin1String("exe")))
        name.chop(3);
    else
        name += QLatin1Char('.');
    return name + QLatin1String("inf");
}

} // namespace

bool ShouldCheckForUpdate(const QString &settingsPath)
{
    // Held in variables so that the network test runs even when the setting is off; joining the
    // calls with && would skip it.
    const bool agreed = ReadAutoUpdate(settingsPath) == 1;
    const bool networked = HasNetworkAddress();
    return agreed && networked;
}

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray &text)
{
    UpdateInfo info;
    bool haveVersion = false;
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            info.version = value.toInt(&haveVersion);
        else if (key.compare(QLatin1String("SHA256"), Qt::CaseInsensitive) == 0 && hex.match(value).hasMatch())
            info.sha256 = value.toLower().toLatin1();
    }
    if (!haveVersion || info.sha256.isEmpty())
        return std::nullopt;
    return info;
}

QUrl UpdateInfoUrl(const QString &endpoint, const QString &programFileName)
{
    return publishedAt(endpoint, QStringLiteral("update"), infoFileName(programFileName));
}

QUrl UpdateFileUrl(const QString &endpoint, const QString &programFileName)
{
    return publishedAt(endpoint, QStringLiteral("upfile"), programFileName);
}

bool CopyToBackupFolder(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("backup")))
        return false;
    const QString copy = dir.filePath(QStringLiteral("backup/") + fileName);
    // QFile::copy does not overwrite, so an older copy has to go first.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        return false;
    return QFile::copy(dir.filePath(fileName), copy);
}

UpgradeOutcome StartOnlineUpgrade(const QString &endpoint, const QString &programFile)
{
    const QFileInfo program(programFile);
    const QUrl infoUrl = UpdateInfoUrl(endpoint, program.fileName());
    if (infoUrl.isEmpty())
        return UpgradeOutcome::NotChecked;
    const std::optional<QByteArray> infoText = HttpDownload(infoUrl);
    const std::optional<UpdateInfo> info = infoText ? ParseUpdateInfo(*infoText) : std::nullopt;
    if (!info) {
        if (infoText)
            qCWarning(lcNetwork).noquote() << "update information at" << LoggableUrl(infoUrl)
                                           << "has no version or checksum; no update";
        return UpgradeOutcome::NotChecked;
    }
    if (info->version <= InstalledUpdateVersion)
        return UpgradeOutcome::UpToDate;
    if (!prompt().confirm(QStringLiteral("새로운 버전의 프로그램이 있습니다.\r\r지금 업데이트하시겠습니까?")))
        return UpgradeOutcome::Declined;

    const std::optional<QByteArray> file = HttpDownload(UpdateFileUrl(endpoint, program.fileName()));
    if (!file) {
        prompt().message(QStringLiteral("새 버전의 프로그램을 내려받지 못했습니다.\r\r다음에 다시 시도하세요."),
                         Prompter::Kind::Warning);
        return UpgradeOutcome::Refused;
    }
    if (QCryptographicHash::hash(*file, QCryptographicHash::Sha256).toHex() != info->sha256) {
        prompt().message(QStringLiteral("내려받은 프로그램 파일이 배포된 파일과 다릅니다.\r\r"
                                        "손상되었거나 변조된 파일이므로 업데이트하지 않습니다."),
                         Prompter::Kind::Error);
        return UpgradeOutcome::Refused;
    }

    const QString folder = program.absolutePath() + QLatin1Char('/');
    QSaveFile replacement(program.absoluteFilePath());
    const bool replaced = CopyToBackupFolder(folder, program.fileName())
        && replacement.open(QIODevice::WriteOnly) && replacement.write(*file) == file->size()
        && replacement.commit();
    if (!replaced) {
        prompt().message(QStringLiteral("프로그램 파일을 바꿀 수 없어 업데이트하지 못했습니다.\r\r%1")
                             .arg(QDir::toNativeSeparators(program.absoluteFilePath())),
                         Prompter::Kind::Error);
        return UpgradeOutcome::Refused;
    }
    prompt().message(QStringLiteral("새 버전으로 업데이트했습니다.\r\r프로그램을 다시 시작하면 새 버전이 실행됩니다."));
    return UpgradeOutcome::Replaced;
}

} // namespace kivotra
