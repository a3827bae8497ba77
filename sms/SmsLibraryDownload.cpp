#include "sms/SmsLibraryDownload.h"

#include "network/MakerServer.h"
#include "network/SignedDownload.h"
#include "settings/Settings.h"
#include "sms/SmsSettings.h"

#include <QFile>

namespace kivotra {

DownloadRequest SmsLibraryDownloadRequest(const QString &destination)
{
    DownloadRequest request;
    request.caption = QStringLiteral("DLL 다운받기");
    request.buttonText = QStringLiteral("DLL 전송받기");
    request.notice = QStringLiteral("필요한 DLL 파일이 없습니다.");
    request.url =
        MakerFileUrl(ReadDownloadServer(), QStringLiteral("/upfile/") + QLatin1String(SmsLibraryFileName));
    request.artifact = QLatin1String(SmsLibraryFileName);
    request.destination = destination;
    request.maxBytes = MaxSmsLibraryBytes;
    request.closeWhenDone = true;
    return request;
}

QString SmsLibraryRefusal(const QString &path)
{
    // A bare signature beside it is what an earlier download kept: it says
    // nothing of what the file is, so the library is fetched anew.
    if (!QFile::exists(path + QLatin1String(".manifest")) && !QFile::exists(path + QLatin1String(".sig")))
        return {};
    const ManifestCheck check = CheckInstalledArtifact(path, QLatin1String(SmsLibraryFileName));
    return check.valid ? QString() : check.refusal;
}

} // namespace kivotra
