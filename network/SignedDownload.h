#pragma once

#include "network/DownloadRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace kivotra {

// The maker's signature of downloaded code, fetched from beside the file
// (SignatureUrl) and checked against the public key of the settings.
struct SignatureCheck {
    bool valid = false;
    QByteArray signatureFile; // as published, to keep beside the file
    QString refusal;          // what the operator is told when not valid
};

// Fetches the signature of the file downloaded from fileUrl and verifies data.
SignatureCheck CheckMakerSignature(const QByteArray &data, const QUrl &fileUrl);

// Verifies a file on disk against the signature file kept beside it
// (path + ".sig"), before the file is loaded or run.
SignatureCheck CheckInstalledSignature(const QString &path);

// Makes a download of code wait for the maker's signature: the request's
// check fetches and verifies it before anything is written (after any check
// the request already had), and once the file is written the signature is
// kept beside it, so it is checked again before the file is loaded or run.
void RequireMakerSignature(DownloadRequest &request);

// Writes the signature file beside path through QSaveFile; false on failure.
bool KeepSignatureBeside(const QString &path, const QByteArray &signatureFile);

} // namespace kivotra
