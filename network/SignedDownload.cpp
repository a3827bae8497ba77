/*
 * Fetches a file in two transfers, manifest first and content second, and checks files already on
 * disk by the same manifest rules. FetchSigned uses one HttpTransfer for both, so on success it
 * holds the file while the manifest travels in the returned SignedFetch. KeepManifestBeside stores
 * that manifest where CheckInstalledArtifact, and through it NotOlderThanInstalled, reads it
 * later.
 */
#include "network/SignedDownload.h"

#include "network/CodeSignature.h"
#include "network/HttpTransfer.h"
#include "settings/Settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace kivotra {

namespace {

const QLatin1String ManifestSuffix(".manifest");

SignedFetch refused(const QString &text)
{
    return {SignedFetch::Result::Refused, text, {}};
}

} // namespace

QUrl ManifestUrl(const QUrl &fileUrl)
{
    if (!fileUrl.isValid() || fileUrl.isEmpty())
        return {};
    // Only the path gets the suffix; a query stays behind it, so "/a/f?x=1" becomes
    // "/a/f.manifest?x=1".
    QUrl url = fileUrl;
    url.setPath(fileUrl.path() + ManifestSuffix);
    return url;
}

SignedFetch FetchSigned(HttpTransfer &transfer, const QUrl &fileUrl, const QString &artifact, qint64 maxBytes,
                        const ManifestCondition &condition)
{
    // Without a sound key nothing could be trusted: nothing is fetched.
    const QString key = ReadMakerPublicKey();
    if (const SignatureVerdict verdict = PublicKeyVerdict(key); verdict != SignatureVerdict::Valid)
        return refused(SignatureRefusalText(verdict));

    transfer.setMaxBytes(MaxManifestBytes);
    // The empty result returned here and after the second transfer carries Result::Failed, the
    // default of SignedFetch.
    if (!transfer.run(fileUrl.isEmpty() ? QUrl() : ManifestUrl(fileUrl)))
        return {};
    ManifestCheck manifest = VerifyManifest(transfer.body(), artifact, key);
    if (!manifest.valid)
        return refused(manifest.refusal);
    if (condition)
        if (std::optional<QString> refusal = condition(manifest.manifest))
            return refused(*refusal);

    // This replaces the manifest's cap of 4096 bytes before the second transfer. The smaller of
    // the caller's limit and the signed size applies.
    transfer.setMaxBytes(std::min(maxBytes, manifest.manifest.size));
    if (!transfer.run(fileUrl))
        return {};
    if (std::optional<QString> mismatch = ManifestMismatch(manifest.manifest, transfer.size(), transfer.sha256()))
        return refused(*mismatch);
    return {SignedFetch::Result::Verified, {}, manifest};
}

ManifestCondition NotOlderThanInstalled(const QString &path, const QString &artifact)
{
    if (!QFile::exists(path))
        return {};
    const ManifestCheck installed = CheckInstalledArtifact(path, artifact);
    if (!installed.valid)
        return {};
    const int version = installed.manifest.version;
    // The version is captured by value because the condition is called after this function has
    // returned. An equal version passes, so the same build can be fetched again.
    return [version](const Manifest &offered) -> std::optional<QString> {
        if (offered.version >= version)
            return std::nullopt;
        return QStringLiteral("서버의 파일은 버전 %1로, 설치된 버전 %2보다 오래되어 받지 않습니다.")
            .arg(offered.version)
            .arg(version);
    };
}

bool KeepManifestBeside(const QString &path, const QByteArray &signedManifest)
{
    QSaveFile file(path + ManifestSuffix);
    // The old manifest is replaced only by commit(); a short write skips it and leaves the earlier
    // file in place.
    return file.open(QIODevice::WriteOnly) && file.write(signedManifest) == signedManifest.size() && file.commit();
}

ManifestCheck CheckInstalledArtifact(const QString &path, const QString &artifact)
{
    const QString unchecked = QStringLiteral("파일의 서명을 확인할 수 없어 실행하지 않습니다.\r\r%1").arg(path);
    QFile manifestFile(path + ManifestSuffix);
    // The size is tested before readAll(), so an oversized file is not read into memory.
    if (!manifestFile.open(QIODevice::ReadOnly) || manifestFile.size() > MaxManifestBytes)
        return {false, {}, {}, unchecked};
    ManifestCheck check = VerifyManifest(manifestFile.readAll(), artifact, ReadMakerPublicKey());
    if (!check.valid)
        return check;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {false, {}, {}, unchecked};
    if (std::optional<QString> mismatch = ManifestMismatch(check.manifest, file.size(), hash.result()))
        return {false, {}, {}, *mismatch};
    return check;
}

} // namespace kivotra
