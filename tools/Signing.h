#pragma once

#include "network/SignedManifest.h"

#include <QByteArray>
#include <QString>

namespace kivotra::signing {

// The maker's side of the check of downloaded files: Ed25519 key pairs and
// signed manifests, every value in base64 as the program reads it.
struct KeyPair {
    QByteArray publicKey; // base64 of 32 bytes: the value of [UPDATE] PUBLICKEY
    QByteArray secretKey; // base64 of 64 bytes: keep it off every shop's machine
};

KeyPair MakeKeyPair();
// The detached signature of data in base64 and a line end; empty when the
// secret key is not a base64 Ed25519 secret key.
QByteArray SignDetached(const QByteArray &data, const QByteArray &secretKeyBase64);

// The manifest of a file with these bytes.
Manifest ManifestOf(const QString &artifact, int version, const QByteArray &data);
// The signed manifest's text: its lines and the signature line; empty when
// the secret key is not one.
QByteArray SignManifest(const Manifest &manifest, const QByteArray &secretKeyBase64);

} // namespace kivotra::signing
