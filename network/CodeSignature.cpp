/*
 * Checks detached Ed25519 signatures with libsodium and words the refusals. Key and signature both
 * pass through decodeExactly, which yields either the exact number of bytes or nothing.
 * VerifySignature judges the key first, then the signature's form, and only then the data, so its
 * verdict names the first obstacle met.
 */
#include "network/CodeSignature.h"

#include <sodium.h>

namespace kivotra {

namespace {

// An empty result stands for both bad base64 and a wrong length. For example, 44 padded characters
// give the 32 bytes of a key, while 88 give 64 bytes and are refused as one. The length matters
// because libsodium takes key and signature as bare pointers and reads their fixed sizes.
QByteArray decodeExactly(const QByteArray &text, qsizetype length)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != length)
        return {};
    return decoded.decoded;
}

} // namespace

QByteArray DecodePublicKey(const QString &base64)
{
    return decodeExactly(base64.toLatin1(), crypto_sign_PUBLICKEYBYTES);
}

QByteArray DecodeSignature(const QByteArray &signatureFile)
{
    return decodeExactly(signatureFile, crypto_sign_BYTES);
}

SignatureVerdict PublicKeyVerdict(const QString &publicKeyBase64)
{
    if (publicKeyBase64.trimmed().isEmpty())
        return SignatureVerdict::NoKey;
    return DecodePublicKey(publicKeyBase64.trimmed()).isEmpty() ? SignatureVerdict::BadKey
                                                                : SignatureVerdict::Valid;
}

SignatureVerdict VerifySignature(const QByteArray &data, const QByteArray &signatureFile,
                                 const QString &publicKeyBase64)
{
    if (const SignatureVerdict verdict = PublicKeyVerdict(publicKeyBase64); verdict != SignatureVerdict::Valid)
        return verdict;
    // Cannot be empty here, since PublicKeyVerdict has just decoded the same trimmed text.
    const QByteArray key = DecodePublicKey(publicKeyBase64.trimmed());
    const QByteArray signature = DecodeSignature(signatureFile);
    if (signature.isEmpty())
        return SignatureVerdict::Malformed;
    // sodium_init returns 1 when it has already run, so only a negative value is a failure. The
    // file is then refused, since nothing was verified.
    if (sodium_init() < 0)
        return SignatureVerdict::Mismatch;
    const int rc = crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                               reinterpret_cast<const unsigned char *>(data.constData()),
                                               static_cast<unsigned long long>(data.size()),
                                               reinterpret_cast<const unsigned char *>(key.constData()));
    return rc == 0 ? SignatureVerdict::Valid : SignatureVerdict::Mismatch;
}

QString SignatureRefusalText(SignatureVerdict verdict)
{
    switch (verdict) {
    case SignatureVerdict::Valid: return {};
    case SignatureVerdict::NoKey:
        return QStringLiteral("제작사의 서명 키가 설정되지 않아 내려받은 파일을 사용할 수 없습니다.\r\r"
                              "Kivotra.ini의 [UPDATE] PUBLICKEY에 제작사의 공개 키를 넣으세요.");
    case SignatureVerdict::BadKey:
        return QStringLiteral("설정된 제작사의 서명 키가 올바르지 않습니다.\r\r"
                              "Kivotra.ini의 [UPDATE] PUBLICKEY를 확인하세요.");
    case SignatureVerdict::Malformed:
    case SignatureVerdict::Mismatch: break;
    }
    // Malformed and Mismatch share this text: for the operator, both mean that the file is not
    // used.
    return QStringLiteral("내려받은 파일의 서명이 제작사의 서명과 맞지 않습니다.\r\r"
                          "손상되었거나 변조된 파일이므로 사용하지 않습니다.");
}

} // namespace kivotra
