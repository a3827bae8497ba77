/*
 * Makes Ed25519 key pairs and signs bytes or manifests with libsodium. Keys and signatures pass in
 * and out as base64, and failure is reported by empty values, not exceptions. SignManifest signs
 * exactly the bytes of ManifestLines through SignDetached, then appends the signature to them.
 */
#include "Signing.h"

#include <QCryptographicHash>
#include <sodium.h>

namespace kivotra::signing {

KeyPair MakeKeyPair()
{
    if (sodium_init() < 0)
        return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    KeyPair pair{QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64(),
                 QByteArray(reinterpret_cast<const char *>(sk), sizeof sk).toBase64()};
    // Unlike a plain memset, this wipe is not optimised away; the base64 copy in pair still holds
    // the secret.
    sodium_memzero(sk, sizeof sk);
    return pair;
}

QByteArray SignDetached(const QByteArray &data, const QByteArray &secretKeyBase64)
{
    // The trim drops the line end a key file carries, which strict decoding would reject.
    const auto key =
        QByteArray::fromBase64Encoding(secretKeyBase64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // Signing reads 64 bytes through a bare pointer, so the length must match first.
    if (!key || key.decoded.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0)
        return {};
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(key.decoded.constData()));
    return QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64() + '\n';
}

Manifest ManifestOf(const QString &artifact, int version, const QByteArray &data)
{
    return {artifact, version, data.size(), QCryptographicHash::hash(data, QCryptographicHash::Sha256)};
}

QByteArray SignManifest(const Manifest &manifest, const QByteArray &secretKeyBase64)
{
    const QByteArray lines = ManifestLines(manifest);
    const QByteArray signature = SignDetached(lines, secretKeyBase64);
    return signature.isEmpty() ? QByteArray() : lines + "Signature=" + signature;
}

} // namespace kivotra::signing
