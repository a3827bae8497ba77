/*
 * Finds out whether a folder lies on a network file system and words a warning if it does.
 * NetworkShareWarning asks NetworkFileSystemOf, which resolves the path, picks the mount entry
 * closest to it and compares that entry's type with a fixed list. The table is passed in as text,
 * normally from ReadMountTable, so the decision itself reads no mount table of its own, though
 * resolving the path does consult the disk.
 */
#include "store/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kivotra {

namespace {

bool isNetworkType(const QString &type)
{
    // The match is exact and case-sensitive; a type not listed here counts as local.
    static const QStringList network{QStringLiteral("nfs"),         QStringLiteral("nfs4"),
                                     QStringLiteral("cifs"),        QStringLiteral("smb3"),
                                     QStringLiteral("smbfs"),       QStringLiteral("ncpfs"),
                                     QStringLiteral("afs"),         QStringLiteral("9p"),
                                     QStringLiteral("ceph"),        QStringLiteral("glusterfs"),
                                     QStringLiteral("lustre"),      QStringLiteral("davfs"),
                                     QStringLiteral("fuse.sshfs"),  QStringLiteral("fuse.glusterfs"),
                                     QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.rclone"),
                                     QStringLiteral("fuse.s3fs"),   QStringLiteral("fuse.smbnetfs")};
    return network.contains(type);
}

// mountinfo writes blanks, tabs, newlines and backslashes in paths as octal
// escapes.
QString unescaped(const QString &field)
{
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        bool ok = false;
        // Takes a backslash followed by three octal digits: in "/mnt/shop\040data" the digits 040
        // give 32, a blank. With fewer than three characters left, or with other characters, ok
        // stays false and the backslash is copied as it stands.
        const int code =
            field[i] == QLatin1Char('\\') && i + 3 < field.size() ? field.mid(i + 1, 3).toInt(&ok, 8) : 0;
        if (ok) {
            out += QChar(code);
            // Together with the loop's own step this passes all four characters.
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

bool covers(const QString &mountPoint, const QString &path)
{
    // The root needs its own case, as appending a slash would make "//", which no cleaned path
    // starts with.
    if (mountPoint == QLatin1String("/"))
        return true;
    // The added slash keeps "/mnt/shop" from covering "/mnt/shop2".
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// The path with its links resolved, for as much of it as exists.
QString resolved(const QString &path)
{
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QString rest;
    // Climbs to the nearest existing folder and collects the rest. If only /mnt/shop exists,
    // "/mnt/shop/new/a" leaves "/new/a" in rest, which is put back after the links are resolved.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest = QLatin1Char('/') + QFileInfo(existing).fileName() + rest;
        existing = QFileInfo(existing).path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

} // namespace

QString ReadMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

std::optional<QString> NetworkFileSystemOf(const QString &path, const QString &mountTable)
{
    const QString target = resolved(path);
    // The longest covering mount point wins, so "/mnt/shop" beats "/" for a path below it.
    QString bestPoint, bestType;
    for (const QString &line : mountTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The number of fields before the "-" varies, so the type is found relative to it. In "36
        // 25 0:30 / /mnt/shop rw shared:1 - nfs4 srv:/x rw" the point is field 4, the dash is
        // field 7 and the type is field 8.
        const qsizetype dash = fields.indexOf(QStringLiteral("-"));
        if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
            continue;
        // Unescaped only after the split, or a blank in the path would shift the fields.
        const QString point = unescaped(fields[4]);
        // A later mount on the same point hides the earlier one.
        if (covers(point, target) && point.size() >= bestPoint.size()) {
            bestPoint = point;
            bestType = fields[dash + 1];
        }
    }
    if (bestPoint.isEmpty() || !isNetworkType(bestType))
        return std::nullopt;
    return bestType;
}

QString NetworkShareWarning(const QString &dataPath, const QString &mountTable)
{
    const std::optional<QString> type = NetworkFileSystemOf(dataPath, mountTable);
    if (!type)
        return {};
    return QStringLiteral("데이터 폴더가 네트워크 공유 폴더(%1)에 있습니다.\r\r%2\r\r"
                          "공유 폴더의 데이터 파일을 여러 계산대가 함께 쓰면 자료가 손상될 수 있습니다. "
                          "여러 계산대에서 쓰려면 데이터 서버(PostgreSQL)를 데이터 경로로 설정하세요.")
        .arg(*type, QDir::toNativeSeparators(dataPath));
}

} // namespace kivotra
