#pragma once

#include "network/SignedManifest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace kivotra {

class HttpTransfer;

// Downloads of the maker's files, each trusted only by its signed manifest
// (SignedManifest.h): the manifest is fetched and checked first, against the
// maker's public key of the settings and the artifact the caller expects, so
// nothing else is fetched for a file that would be refused; then the file
// streams into the transfer's temporary file, no longer than the manifest
// says, and its size and SHA-256 must be the manifest's.

// A signed manifest is a few lines; anything much longer is not one.
inline constexpr qint64 MaxManifestBytes = 4096;

// The address of the signed manifest published for the file at fileUrl.
QUrl ManifestUrl(const QUrl &fileUrl);

struct SignedFetch {
    enum class Result {
        Failed,   // a transfer failed: the transfer's failure and errorText tell why
        Refused,  // the manifest or the file is not the maker's artifact
        Verified, // the transfer holds the verified file
    };
    Result result = Result::Failed;
    QString refusal;        // Refused: what the operator is told
    ManifestCheck manifest; // Verified: the manifest, to keep beside the file
};

// A further condition on a verified manifest (a newer version): the refusal,
// or nothing to accept it.
using ManifestCondition = std::function<std::optional<QString>(const Manifest &)>;

// Fetches, through transfer, the manifest beside fileUrl and then the file, at
// most maxBytes of it, verifying both as the artifact.
SignedFetch FetchSigned(HttpTransfer &transfer, const QUrl &fileUrl, const QString &artifact, qint64 maxBytes,
                        const ManifestCondition &condition = {});

// Refuses a version older than the one installed at path, as its kept
// manifest says: whoever answers for the server could otherwise hand back an
// old file the maker once signed, with the hole its successor closed. No
// condition when nothing verified is installed there (a first download, or
// a damaged file to replace).
ManifestCondition NotOlderThanInstalled(const QString &path, const QString &artifact);

// Writes the signed manifest beside path through QSaveFile; false on failure.
bool KeepManifestBeside(const QString &path, const QByteArray &signedManifest);

// Verifies a file on disk as the artifact against the signed manifest kept
// beside it (path + ".manifest"), before the file is loaded or run.
ManifestCheck CheckInstalledArtifact(const QString &path, const QString &artifact);

} // namespace kivotra
