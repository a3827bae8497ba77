#pragma once

#include <QByteArray>

namespace kivotra::signing {

// The maker's side of the signature check of downloaded code: Ed25519 key
// pairs and detached signatures, every value in base64 as the program reads it.
struct KeyPair {
    QByteArray publicKey; // base64 of 32 bytes: the value of [UPDATE] PUBLICKEY
    QByteArray secretKey; // base64 of 64 bytes: keep it off every shop's machine
};

KeyPair MakeKeyPair();
// The signature file's text for data (base64 of 64 bytes and a line end);
// empty when the secret key is not a base64 Ed25519 secret key.
QByteArray SignDetached(const QByteArray &data, const QByteArray &secretKeyBase64);

} // namespace kivotra::signing
