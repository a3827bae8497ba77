#include "network/SignedDownload.h"

#include "network/CodeSignature.h"
#include "network/HttpTransfer.h"
#include "settings/Settings.h"

#include <QFile>
#include <QSaveFile>
#include <memory>

namespace kivotra {

namespace {

// A signature file is one line of base64; anything much longer is not one.
constexpr qint64 MaxSignatureBytes = 4096;

SignatureCheck verdictFor(const QByteArray &data, const QByteArray &signatureFile)
{
    const SignatureVerdict verdict = VerifySignature(data, signatureFile, ReadMakerPublicKey());
    return {verdict == SignatureVerdict::Valid, signatureFile, SignatureRefusalText(verdict)};
}

} // namespace

SignatureCheck CheckMakerSignature(const QByteArray &data, const QUrl &fileUrl)
{
    if (ReadMakerPublicKey().trimmed().isEmpty()) // nothing to fetch for
        return verdictFor(data, {});
    HttpTransfer transfer;
    transfer.setMaxBytes(MaxSignatureBytes);
    if (!transfer.run(SignatureUrl(fileUrl)))
        return {false,
                {},
                QStringLiteral("내려받은 파일의 서명을 받을 수 없어 사용하지 않습니다.\r\r%1")
                    .arg(SignatureUrl(fileUrl).toString())};
    return verdictFor(data, transfer.body());
}

SignatureCheck CheckInstalledSignature(const QString &path)
{
    QFile file(path);
    QFile signature(path + QLatin1String(".sig"));
    if (!file.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly)
        || signature.size() > MaxSignatureBytes)
        return {false, {}, QStringLiteral("파일의 서명을 확인할 수 없어 실행하지 않습니다.\r\r%1").arg(path)};
    const qint64 size = file.size();
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray data =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size) : file.readAll();
    return verdictFor(data, signature.readAll());
}

void RequireMakerSignature(DownloadRequest &request)
{
    auto signature = std::make_shared<QByteArray>();
    request.check = [url = request.url, signature,
                     before = request.check](const QByteArray &body) -> std::optional<QString> {
        if (before)
            if (std::optional<QString> refusal = before(body))
                return refusal;
        SignatureCheck check = CheckMakerSignature(body, url);
        if (!check.valid)
            return check.refusal;
        *signature = check.signatureFile;
        return std::nullopt;
    };
    request.afterSave = [signature, after = request.afterSave](const QString &destination) {
        KeepSignatureBeside(destination, *signature);
        if (after)
            after(destination);
    };
}

bool KeepSignatureBeside(const QString &path, const QByteArray &signatureFile)
{
    QSaveFile file(path + QLatin1String(".sig"));
    return file.open(QIODevice::WriteOnly) && file.write(signatureFile) == signatureFile.size() && file.commit();
}

} // namespace kivotra
