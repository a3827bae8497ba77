// Makes the maker's key pair and signs the files the program downloads.
//
//   kivotra_sign keygen SECRET-KEY-FILE   writes the secret key (mode 0600, never
//                                         overwritten) and prints the public key
//                                         for Kivotra.ini's [UPDATE] PUBLICKEY
//   kivotra_sign sign SECRET-KEY-FILE FILE...
//                                         writes FILE.sig beside each FILE; publish
//                                         it at the file's address + ".sig"
#include "Signing.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

using namespace kivotra::signing;

namespace {

int usage()
{
    std::fputs("usage: kivotra_sign keygen SECRET-KEY-FILE\n"
               "       kivotra_sign sign SECRET-KEY-FILE FILE...\n",
               stderr);
    return 2;
}

// Returns 1 so a caller can report and leave in one statement; the value passes through keygen()
// or sign() to main() as the exit status. Wrong arguments give 2 through usage() instead, so a
// script can tell the two apart.
int fail(const QString &text)
{
    std::fprintf(stderr, "kivotra_sign: %s\n", qPrintable(text));
    return 1;
}

int keygen(const QString &secretPath)
{
    if (QFile::exists(secretPath))
        return fail(QStringLiteral("%1 exists; not overwriting a secret key").arg(secretPath));
    const KeyPair pair = MakeKeyPair();
    QFile secret(secretPath);
    // NewOnly makes open() fail if the file has appeared since the check above. The mode is
    // narrowed while the file is still empty, so the key is not written under wider permissions.
    // flush() comes last because write() may only fill QFile's buffer, and a full disk can show up
    // as late as that.
    if (pair.secretKey.isEmpty() || !secret.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || secret.write(pair.secretKey + '\n') != pair.secretKey.size() + 1 || !secret.flush())
        return fail(QStringLiteral("cannot write %1").arg(secretPath));
    std::printf("%s\n", pair.publicKey.constData());
    return 0;
}

int sign(const QString &secretPath, const QStringList &files)
{
    QFile secret(secretPath);
    if (!secret.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(secretPath));
    const QByteArray key = secret.readAll();
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(path));
        // An empty signature is taken to mean a bad key, so the message names the key file and not
        // the file being signed.
        const QByteArray signature = SignDetached(file.readAll(), key);
        if (signature.isEmpty())
            return fail(QStringLiteral("%1 is not a secret key").arg(secretPath));
        // QSaveFile replaces an existing .sig only at commit(), so a failed write leaves the old
        // one whole. Signatures already made for earlier files stay when a later file fails.
        QSaveFile out(path + QLatin1String(".sig"));
        if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
            return fail(QStringLiteral("cannot write %1.sig").arg(path));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("keygen"))
        return keygen(args[1]);
    // "sign KEY a b" gives four arguments here, and mid(2) leaves a and b; at least one file is
    // required.
    if (args.size() >= 3 && args[0] == QLatin1String("sign"))
        return sign(args[1], args.mid(2));
    return usage();
}
