#pragma once

#include <QString>
#include <optional>

namespace kivotra {

// The data store is reached through a named alias in a small machine-level
// registry (aliases.ini in the user's configuration folder, or the folder
// named by KIVOTRA_CONFIG_DIR). Pointing the alias at another folder moves the
// whole store there; the program never changes an existing alias.

QString AliasRegistryPath();

// The store's driver is present.
bool IsEngineAvailable();

// Adds the alias, pointing at Data in the program folder, unless an alias of
// that name (trimmed, any case) exists; the Data folder is created only then.
// Throws StoreError naming the registry when it exists but cannot be read or
// parsed (such a registry is never taken for a missing one, nor rewritten) or
// cannot be written.
void EnsureDataAlias(const QString &alias);

// The alias's data folder as registered, or why it cannot be used. Nothing is
// created here: a registered folder that is missing is an unmounted share or a
// removed disk, not a new shop.
struct AliasDataPath {
    enum class Problem {
        None,
        RegistryUnreadable,
        RegistryDamaged,
        NoPath,
        RelativePath,
        FolderMissing,
        NotAFolder
    };
    QString path; // the folder, or the registry when the problem is about it
    Problem problem = Problem::None;
};
AliasDataPath GetAliasDataPath(const QString &alias);

// The operator's message for a problem, naming the path.
QString AliasProblemText(const AliasDataPath &lookup);

// An alias of DRIVER=QPSQL names a PostgreSQL server store, the store of a
// shop with several counters (an SQLite file on a network share is not safe
// for them): HOST (a host name, an address, or the folder of the server's
// socket), PORT (5432), DATABASE, USER. The password is the user's own
// ~/.pgpass (or PGPASSFILE), which the server's client library reads, or
// PASSWORD in the registry, taken only while nobody but its owner can read
// the registry. Its PATH, optional, is the folder of the shop's other files
// (photos); without one that is Data in the program folder.
//
// Between counter and server the connection is encrypted and the server's
// certificate checked: SSLMODE (libpq's sslmode) is verify-full unless HOST is
// a socket folder or a loopback address, where the link never leaves the
// machine; SSLROOTCERT names the certificate of the authority that signed the
// server's certificate (the user's ~/.postgresql/root.crt when empty).
struct ServerAlias {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString sslMode; // empty: libpq's own default (socket and loopback only)
    QString sslRootCert;
};

// The SSLMODE a server alias has when it names none.
QString DefaultSslMode(const QString &host);

// The server the alias names; nothing for an SQLite alias (or none). Throws
// StoreError with the operator's message when the entry cannot be used.
std::optional<ServerAlias> GetAliasServer(const QString &alias);

// Registers (or replaces) an alias naming a server; the registry is made
// readable by its owner alone when it holds a password. Throws StoreError.
void RegisterServerAlias(const QString &alias, const ServerAlias &server, const QString &dataPath = {});

} // namespace kivotra
