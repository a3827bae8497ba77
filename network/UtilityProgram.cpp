#include "network/UtilityProgram.h"

#include "foundation/ProcessState.h"
#include "network/MakerServer.h"
#include "network/SignedDownload.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace kivotra {

QString UtilityPath()
{
    return ProgramFile(QStringLiteral("mavkit.exe"));
}

DownloadRequest UtilityDownloadRequest()
{
    DownloadRequest request;
    request.caption = QStringLiteral("유틸리티 다운로드");
    request.url = MakerFileUrl(ReadDownloadServer(), QStringLiteral("/upfile/mavkit.exe"));
    request.artifact = QLatin1String(UtilityArtifact);
    request.destination = UtilityPath();
    request.maxBytes = MaxUtilityBytes;
    request.afterSave = [](const QString &destination) {
        QFile::setPermissions(destination, QFile::permissions(destination) | QFile::ExeOwner | QFile::ExeUser);
    };
    return request;
}

UtilityLaunch StartUtility()
{
    const QString utility = UtilityPath();
    if (!QFile::exists(utility))
        return {UtilityStart::Missing, {}};
    const ManifestCheck signature = CheckInstalledArtifact(utility, QLatin1String(UtilityArtifact));
    if (!signature.valid)
        return {UtilityStart::Refused,
                QStringLiteral("유틸리티를 실행하지 않았습니다.\r\r%1\r\r%2")
                    .arg(QDir::toNativeSeparators(utility), signature.refusal)};
    if (!QProcess::startDetached(utility, {}, ProgramFolder()))
        return {UtilityStart::Failed,
                QStringLiteral("유틸리티를 실행할 수 없습니다.\r\r%1").arg(QDir::toNativeSeparators(utility))};
    return {UtilityStart::Started, {}};
}

} // namespace kivotra
