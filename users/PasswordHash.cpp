/*
 * Hashes and checks passwords, as UTF-8, with libsodium's Argon2id. Verification takes salt and
 * cost from the stored text, so a change to CurrentPasswordHashCost affects new hashes only.
 */
#include "users/PasswordHash.h"

#include <new>
#include <sodium.h>

namespace kivotra {

namespace {
void initSodium()
{
    if (sodium_init() < 0)
        throw std::bad_alloc();
}
} // namespace

PasswordHashCost CurrentPasswordHashCost()
{
    // 19456 * 1024 is 19922944 bytes, since libsodium takes the memory limit in bytes.
    return {2, 19456 * 1024};
}

QString HashPassword(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    const PasswordHashCost cost = CurrentPasswordHashCost();
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                                   cost.opslimit, cost.memlimit)
        != 0)
        throw std::bad_alloc();
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool VerifyPasswordHash(const QString &stored, const QString &password)
{
    // Text without the Argon2id prefix never matches, even when it equals the password.
    if (!IsPasswordHash(stored))
        return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // Nonzero also when memory runs out, so false can mean more than a wrong password.
    return crypto_pwhash_argon2id_str_verify(hash.constData(), utf8.constData(),
                                             static_cast<unsigned long long>(utf8.size()))
        == 0;
}

} // namespace kivotra
