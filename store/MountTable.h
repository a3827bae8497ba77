#pragma once

#include <QString>
#include <optional>

namespace kivotra {

// An SQLite store on a network file system is not safe: its locks do not
// reach the other machines reliably, and several counters on one file
// corrupt it. The data folder's file system is read from the mount table.

// This process's mount table (/proc/self/mountinfo); empty when unreadable.
QString ReadMountTable();

// The type of the network file system the path lies on (nfs4, cifs,
// fuse.sshfs...), read from mount table text in the form of mountinfo; nothing
// for a local one or a path no entry covers.
std::optional<QString> NetworkFileSystemOf(const QString &path, const QString &mountTable);

// The operator's warning for a data folder on a network file system, naming
// the server store as the way for several counters; empty otherwise.
QString NetworkShareWarning(const QString &dataPath, const QString &mountTable);

} // namespace kivotra
