#pragma once

#include <QString>
#include <QUrl>

namespace kivotra {

// The full address of a file published on one of the maker's servers: the
// server as set (a web address, or a host name reached over https) with the
// file's path appended. Empty when the server is empty or not an address.
QUrl MakerFileUrl(const QString &server, const QString &path);

} // namespace kivotra
