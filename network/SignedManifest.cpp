/*
 * Writes, reads and verifies the key=value text that describes a file. VerifyManifest splits the
 * text at its signature line, checks the signature over the raw bytes before it and only then
 * parses them, so values from a text that fails the signature are not returned. ManifestMismatch
 * afterwards compares a file's real size and digest with the parsed ones.
 */
#include "network/SignedManifest.h"

#include "network/CodeSignature.h"

#include <QList>

namespace kivotra {

namespace {

const QByteArray SignatureKey = "Signature=";
constexpr int Sha256Bytes = 32;

ManifestCheck refused(const QString &text)
{
    ManifestCheck check;
    check.refusal = text;
    return check;
}

} // namespace

QByteArray ManifestLines(const Manifest &manifest)
{
    return "Artifact=" + manifest.artifact.toUtf8() + "\nVersion=" + QByteArray::number(manifest.version)
        + "\nSize=" + QByteArray::number(manifest.size) + "\nSHA256=" + manifest.sha256.toHex() + "\n";
}

std::optional<Manifest> ParseManifestLines(const QByteArray &lines)
{
    // The final newline is required and then chopped, since split() would otherwise yield an empty
    // last line, which the loop rejects.
    if (!lines.endsWith('\n'))
        return std::nullopt;
    Manifest manifest;
    QList<QByteArray> seen;
    for (const QByteArray &line : lines.chopped(1).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        // A key given twice could be read either way.
        if (seen.contains(key))
            return std::nullopt;
        // An unknown key is accepted as long as it appears once, because ok stays true for it.
        seen << key;
        bool ok = true;
        if (key == "Artifact") {
            manifest.artifact = QString::fromUtf8(value);
            ok = !manifest.artifact.isEmpty();
        } else if (key == "Version") {
            manifest.version = value.toInt(&ok);
        } else if (key == "Size") {
            manifest.size = value.toLongLong(&ok);
            // A size of 0 is valid; a negative one is refused, so the default of -1 cannot be
            // given in the text.
            ok = ok && manifest.size >= 0;
        } else if (key == "SHA256") {
            // fromHex() skips characters that are not hex digits, so both lengths and the
            // conversion back are checked: 64 characters of which two are "zz" give only 31 bytes.
            const auto digest = QByteArray::fromHex(value);
            ok = value.size() == 2 * Sha256Bytes && digest.size() == Sha256Bytes
                && digest.toHex() == value.toLower();
            manifest.sha256 = digest;
        }
        if (!ok)
            return std::nullopt;
    }
    for (const char *key : {"Artifact", "Version", "Size", "SHA256"})
        if (!seen.contains(key))
            return std::nullopt;
    return manifest;
}

ManifestCheck VerifyManifest(const QByteArray &signedManifest, const QString &artifact,
                             const QString &publicKeyBase64)
{
    // The last signature line counts. The + 1 steps over the newline so that it stays among the
    // signed bytes: "A=1\nSignature=x" gives at = 4, lines "A=1\n" and signature "x". When at is
    // 0, both parts are empty.
    const qsizetype at = signedManifest.startsWith(SignatureKey)
        ? 0
        : signedManifest.lastIndexOf("\n" + SignatureKey) + 1; // 0 when there is none
    const QByteArray lines = signedManifest.left(at);
    const QByteArray signature = at > 0 ? signedManifest.mid(at + SignatureKey.size()) : QByteArray();
    const SignatureVerdict verdict = VerifySignature(lines, signature, publicKeyBase64);
    if (verdict != SignatureVerdict::Valid)
        return refused(SignatureRefusalText(verdict));
    const std::optional<Manifest> manifest = ParseManifestLines(lines);
    if (!manifest)
        return refused(
            QStringLiteral("제작사가 서명한 파일 명세를 읽을 수 없어 내려받은 파일을 사용하지 않습니다."));
    if (manifest->artifact != artifact)
        return refused(QStringLiteral("내려받은 파일은 %1이(가) 아닙니다.\r\r"
                                      "제작사가 %2(으)로 서명한 파일이므로 이 자리에 쓰지 않습니다.")
                           .arg(artifact, manifest->artifact));
    return {true, *manifest, signedManifest, {}};
}

std::optional<QString> ManifestMismatch(const Manifest &manifest, qint64 size, const QByteArray &sha256)
{
    // Both digests are raw bytes here; a hex string passed as sha256 would not match.
    if (size == manifest.size && sha256 == manifest.sha256)
        return std::nullopt;
    return QStringLiteral("내려받은 파일이 제작사가 서명한 %1과(와) 다릅니다.\r\r"
                          "손상되었거나 변조된 파일이므로 사용하지 않습니다.")
        .arg(manifest.artifact);
}

} // namespace kivotra
