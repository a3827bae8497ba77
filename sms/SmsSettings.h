#pragma once

#include <QString>
#include <QUrl>

namespace kivotra {

// The file name of the provider's library beside the program.
inline constexpr char SmsLibraryFileName[] = "surem.so";

// SMS/Library: the provider's library, an absolute path; surem.so in the
// program's library folder (ProgramLibraryFolder) by default. A relative
// path is never searched for: loading it fails.
QString ReadSmsLibraryPath();

// SMS/ProviderSite: the provider's customer web site.
QString ReadSmsProviderSite();

// A page of the provider's site for an account: the ID is percent-encoded,
// so no ID can change what the address asks for.
QUrl SmsProviderPage(const QString &path, const QString &userId = {});

} // namespace kivotra
