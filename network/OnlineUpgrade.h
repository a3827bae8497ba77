#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

namespace kivotra {

// Looking for a newer program version at login. The update endpoint
// publishes, for a program file kivotra, the information file
// update/kivotra.inf naming the newest version number:
//     Version=8
// the program file itself as upfile/kivotra and, beside it, its manifest
// signed by the maker as upfile/kivotra.manifest (SignedManifest.h). A
// downloaded file replaces the installed program only when that manifest
// verifies against the maker's public key of the settings, names this
// program and a version newer than this build, and gives the file's size and
// SHA-256; the information file, which anyone answering for the server
// writes, only says whether to ask.

// The version number of this build as the information file counts them.
inline constexpr int InstalledUpdateVersion = 7;
// The artifact a signed manifest of this program names.
inline constexpr char ProgramArtifact[] = "kivotra";
// Caps on what an update may download.
inline constexpr qint64 MaxUpdateInfoBytes = 64 * 1024;
inline constexpr qint64 MaxUpdateBytes = 256 * 1024 * 1024;

struct UpdateInfo {
    int version = 0;
};
// Nothing when the text lacks a version number.
std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray &text);

// Where the information file and the program file of a program file name are
// published. An endpoint without a scheme is reached over https.
QUrl UpdateInfoUrl(const QString &endpoint, const QString &programFileName);
QUrl UpdateFileUrl(const QString &endpoint, const QString &programFileName);

// The version published at the endpoint when it is newer than this build;
// nothing when it is not, or when the check fails (which it does silently),
// within deadlineMs when that is set.
std::optional<int> NewerPublishedVersion(const QString &endpoint, const QString &programFileName,
                                         int deadlineMs = 0);

enum class UpgradeOutcome {
    Refused, // the download failed, it did not verify as a newer build or the file could not be replaced
    Replaced,
};
struct UpgradeResult {
    UpgradeOutcome outcome;
    QString message; // what the operator is told
    bool failed;
};

// Downloads the published program file (at most maxBytes), verifies it by
// its signed manifest, keeps a copy of the installed program in backup/ beside
// it and puts the new one in its place in one step. Asks nothing: the caller
// has the operator's consent and shows the message.
UpgradeResult InstallUpdate(const QString &endpoint, const QString &programFile, qint64 maxBytes = MaxUpdateBytes);

// Copies folder + fileName to folder + "backup/" + fileName, creating the
// subfolder and overwriting an older copy. False when that fails.
bool CopyToBackupFolder(const QString &folder, const QString &fileName);

} // namespace kivotra
