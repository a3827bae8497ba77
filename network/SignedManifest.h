#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kivotra {

// What the maker signs for every file the program downloads: not the file's
// bytes alone but a statement of what the file is, as signed package
// repositories do. A signature over the bytes only would let whoever answers
// for the server hand out any file the maker ever signed (an old build with a
// known hole, the SMS library in place of the program); the manifest names the
// artifact and its version, so each file verifies as itself only.
//
// The signed manifest is published beside its file, at the file's address
// with ".manifest" appended, and kept beside the installed file the same way.
// It is text, one key a line, then the maker's Ed25519 signature (base64)
// over every byte before its line:
//     Artifact=surem.so
//     Version=3
//     Size=5127680
//     SHA256=<64 hex digits>
//     Signature=<base64>
// tools/kivotra_sign writes it.
struct Manifest {
    QString artifact; // the program "kivotra", "surem.so", "mavkit.exe", "Zipcode.DB"
    int version = 0;
    qint64 size = -1;
    QByteArray sha256; // 32 bytes
};

// The lines the signature covers.
QByteArray ManifestLines(const Manifest &manifest);
// Nothing unless every key is there once with a sound value.
std::optional<Manifest> ParseManifestLines(const QByteArray &lines);

struct ManifestCheck {
    bool valid = false;
    Manifest manifest;
    QByteArray signedManifest; // as published, to keep beside the file
    QString refusal;           // what the operator is told when not valid
};

// The signed manifest's signature by the maker's key (base64) and the
// artifact it names.
ManifestCheck VerifyManifest(const QByteArray &signedManifest, const QString &artifact,
                             const QString &publicKeyBase64);

// The file is the one the manifest describes: nothing when its size and
// SHA-256 are the manifest's, else the refusal.
std::optional<QString> ManifestMismatch(const Manifest &manifest, qint64 size, const QByteArray &sha256);

} // namespace kivotra
