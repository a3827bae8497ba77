#pragma once

#include <QString>

namespace kivotra {

// Program-user passwords are kept as salted Argon2id hashes in libsodium's
// self-describing text form ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"), so
// the stored value reveals nothing and its parameters travel with it.

struct PasswordHashCost {
    unsigned long long opslimit; // passes over memory
    size_t memlimit;             // bytes
};
// The cost every new hash is made with: OWASP's recommended configuration
// for Argon2id (19 MiB of memory, 2 passes, 1 lane), which keeps a login
// well under half a second on a modest shop computer.
PasswordHashCost CurrentPasswordHashCost();

// Throws std::bad_alloc when the memory for the hash cannot be had.
QString HashPassword(const QString &password);

// A value made by HashPassword (as opposed to an older stored form).
bool IsPasswordHash(const QString &stored);

bool VerifyPasswordHash(const QString &stored, const QString &password);

} // namespace kivotra
