#pragma once

#include "network/DownloadRequest.h"

namespace kivotra {

// A provider library is a few megabytes at the most.
inline constexpr qint64 MaxSmsLibraryBytes = 32 * 1024 * 1024;

// The download of the provider's library: "/upfile/surem.so" on the maker's
// download server into the library's path, written only once it verifies as
// the SMS library by the maker's signed manifest (then kept beside it).
DownloadRequest SmsLibraryDownloadRequest(const QString &destination);

// A library that came by download carries the maker's signed manifest beside it:
// empty when the file may be loaded, else why not. The library installed
// with the program has none and is the program's own.
QString SmsLibraryRefusal(const QString &path);

} // namespace kivotra
