#pragma once

#include <QByteArray>
#include <QString>

namespace kivotra {

// The maker's Ed25519 signatures, checked against the maker's public key in
// this workstation's settings (ReadMakerPublicKey). What the maker signs is
// the manifest of each downloaded file (SignedManifest.h). Where a file came
// from proves nothing: http stays possible because the signature, not the
// transport, decides.
//
// Encodings: the public key is its 32 bytes in base64; a signature is its 64
// bytes in base64 (blanks and line ends around it are ignored).
// tools/kivotra_sign makes key pairs and signed manifests.

enum class SignatureVerdict {
    Valid,
    NoKey,     // no public key set: nothing downloaded is trusted
    BadKey,    // the key set is not a base64 Ed25519 public key
    Malformed, // the signature file is not a base64 Ed25519 signature
    Mismatch,  // well-formed, but not the maker's signature of these bytes
};

// The 32 key bytes, or empty when the text is not a base64 public key.
QByteArray DecodePublicKey(const QString &base64);
// The 64 signature bytes, or empty when the text is not a base64 signature.
QByteArray DecodeSignature(const QByteArray &signatureFile);

// Valid for a key that can check signatures, else NoKey or BadKey.
SignatureVerdict PublicKeyVerdict(const QString &publicKeyBase64);

// Checks data against the signature file's text and the base64 public key.
SignatureVerdict VerifySignature(const QByteArray &data, const QByteArray &signatureFile,
                                 const QString &publicKeyBase64);

// What the operator is told when the verdict is not Valid.
QString SignatureRefusalText(SignatureVerdict verdict);

} // namespace kivotra
