#pragma once

#include "network/DownloadRequest.h"

#include <QString>

namespace kivotra {

// The maker's utility program that replaces the installed program: a file in
// the program folder, fetched from the maker's download server and run only
// while the maker's signed manifest kept beside it (SignedDownload.h)
// verifies it as the utility.

inline constexpr qint64 MaxUtilityBytes = 64 * 1024 * 1024;
inline constexpr char UtilityArtifact[] = "mavkit.exe";

QString UtilityPath(); // "mavkit.exe" in the program folder

// The utility download: from the download server's "/upfile/mavkit.exe" into
// the program folder, verified as the utility, and made executable once written.
DownloadRequest UtilityDownloadRequest();

enum class UtilityStart {
    Missing, // no utility in the program folder
    Refused, // its signature does not verify
    Failed,  // verified, but the system could not start it
    Started,
};
struct UtilityLaunch {
    UtilityStart result;
    QString message; // why it did not start; empty when it did or is missing
};

// Verifies the installed utility and starts it in the program folder.
UtilityLaunch StartUtility();

} // namespace kivotra
