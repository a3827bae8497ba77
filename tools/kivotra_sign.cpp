// Makes the maker's key pair and the signed manifests of the files the
// program downloads.
//
//   kivotra_sign keygen SECRET-KEY-FILE   writes the secret key (mode 0600, never
//                                         overwritten) and prints the public key
//                                         for Kivotra.ini's [UPDATE] PUBLICKEY
//   kivotra_sign sign SECRET-KEY-FILE VERSION FILE...
//                                         writes FILE.manifest beside each FILE,
//                                         naming it by its file name, VERSION, its
//                                         size and SHA-256; publish it at the
//                                         file's address + ".manifest"
#include "Signing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

using namespace kivotra;
using namespace kivotra::signing;

namespace {

int usage()
{
    std::fputs("usage: kivotra_sign keygen SECRET-KEY-FILE\n"
               "       kivotra_sign sign SECRET-KEY-FILE VERSION FILE...\n",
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

int sign(const QString &secretPath, const QString &versionText, const QStringList &files)
{
    bool numeric = false;
    const int version = versionText.toInt(&numeric);
    if (!numeric)
        return fail(QStringLiteral("%1 is not a version number").arg(versionText));
    QFile secret(secretPath);
    if (!secret.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(secretPath));
    const QByteArray key = secret.readAll();
    for (const QString &path : files) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return fail(QStringLiteral("cannot read %1").arg(path));
        const Manifest manifest{QFileInfo(path).fileName(), version, file.size(), hash.result()};
        const QByteArray signedManifest = SignManifest(manifest, key);
        if (signedManifest.isEmpty())
            return fail(QStringLiteral("%1 is not a secret key").arg(secretPath));
        QSaveFile out(path + QLatin1String(".manifest"));
        if (!out.open(QIODevice::WriteOnly) || out.write(signedManifest) != signedManifest.size() || !out.commit())
            return fail(QStringLiteral("cannot write %1.manifest").arg(path));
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
    if (args.size() >= 4 && args[0] == QLatin1String("sign"))
        return sign(args[1], args[2], args.mid(3));
    return usage();
}
