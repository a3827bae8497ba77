#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace kivotra {

// Looking for a newer program version at login. The update endpoint
// publishes, for a program file kivotra, the information file
// update/kivotra.inf naming the newest version number and the SHA-256 of its
// program file:
//     Version=8
//     SHA256=<64 hexadecimal digits>
// and the program file itself as upfile/kivotra. A downloaded program file
// replaces the installed one only when its SHA-256 is the published one.

// The version number of this build as the information file counts them.
inline constexpr int InstalledUpdateVersion = 7;

// The operator agreed to update checks (asked once, ReadAutoUpdate) and the
// computer has a network address. Both are evaluated, the question first.
bool ShouldCheckForUpdate(const QString &settingsPath);

struct UpdateInfo {
    int version = 0;
    QByteArray sha256; // lower-case hexadecimal
};
// Nothing when the text lacks a version number or a well-formed SHA-256.
std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray &text);

// Where the information file and the program file of a program file name are
// published. An endpoint without a scheme is reached over https.
QUrl UpdateInfoUrl(const QString &endpoint, const QString &programFileName);
QUrl UpdateFileUrl(const QString &endpoint, const QString &programFileName);

enum class UpgradeOutcome {
    NotChecked, // no endpoint, or the information could not be had
    UpToDate,
    Declined,   // the operator said no
    Refused,    // the download failed or did not match its SHA-256
    Replaced,
};

// Checks the endpoint for a newer version of the program file and, with the
// operator's consent, downloads it, verifies it, keeps a copy of the running
// program in backup/ beside it and puts the new one in its place in one step.
// The check itself fails silently; what goes wrong after the consent is told.
UpgradeOutcome StartOnlineUpgrade(const QString &endpoint, const QString &programFile);

// Copies folder + fileName to folder + "backup/" + fileName, creating the
// subfolder and overwriting an older copy. False when that fails.
bool CopyToBackupFolder(const QString &folder, const QString &fileName);

} // namespace kivotra
