#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

namespace kivotra::test {

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    QTemporaryDir aside;
    const QDir from(folder);
    const QStringList files = from.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : files)
        if (!QFile::copy(from.filePath(name), QDir(aside.path()).filePath(name)))
            return;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return;
    m_mounted = true;
    for (const QString &name : files)
        if (!QFile::copy(QDir(aside.path()).filePath(name), from.filePath(name)))
            qFatal("cannot copy %s onto the small disk", qPrintable(name));
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    QFile filler(QDir(m_folder).filePath(QStringLiteral("filler.bin")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot fill the small disk");
    for (const qint64 chunk : {qint64(1) << 16, qint64(4096), qint64(1)}) {
        const QByteArray block(chunk, 'f');
        while (filler.write(block) == chunk) {
        }
    }
}

} // namespace kivotra::test
