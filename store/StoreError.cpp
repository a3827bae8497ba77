#include "store/StoreError.h"

#include "foundation/ProcessState.h"

#include <QDir>
#include <QStorageInfo>

namespace kivotra {

namespace {

// SQLite's primary result codes, as the SQLite driver reports them.
enum SqliteCode { Readonly = 8, IoError = 10, Corrupt = 11, Full = 13, NotADatabase = 26 };
// PostgreSQL's SQLSTATE for a server whose disk is full.
const QString ServerDiskFull = QStringLiteral("53100");

// Room for a few hundred sales and the store's log to grow by a checkpoint.
constexpr qint64 FullDiskMargin = qint64(1) << 20;

} // namespace

bool DiskNearlyFull(const QString &folder)
{
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    return available >= 0 && available < FullDiskMargin;
}

QString DiskFullText(const QString &folder)
{
    return QStringLiteral("디스크가 가득 찼습니다.\r\r%1\r\r"
                          "데이터 폴더가 있는 디스크에 빈 공간이 없어 자료를 저장할 수 없습니다. "
                          "디스크 공간을 확보한 뒤 다시 하세요.")
        .arg(QDir::toNativeSeparators(folder));
}

namespace {

// A driver may fail without a word: the text is never empty.
QString driverText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("데이터 저장소가 이유를 알리지 않고 작업을 거부했습니다.") : text;
}

} // namespace

QString StoreErrorText(const QSqlError &error)
{
    const QString native = error.nativeErrorCode();
    if (native == ServerDiskFull)
        return QStringLiteral("데이터 서버의 디스크가 가득 차서 자료를 저장하지 못했습니다.\r\r"
                              "데이터 서버 관리자에게 알리세요.");
    // A server's SQLSTATE has five characters, SQLite's codes fewer.
    bool number = false;
    const int code = native.toInt(&number) & 0xff;
    const QString folder = state().DataPath;
    if (!number || native.size() >= 5)
        return driverText(error);
    switch (code) {
    case Full: return DiskFullText(folder);
    case IoError:
        if (!folder.isEmpty() && DiskNearlyFull(folder))
            return DiskFullText(folder);
        return QStringLiteral("데이터 파일을 읽거나 쓰지 못했습니다.\r\r%1\r\r"
                              "데이터 폴더의 디스크나 공유 폴더가 연결되어 있는지 확인하세요.")
            .arg(QDir::toNativeSeparators(folder));
    case Readonly:
        return QStringLiteral("데이터 파일에 쓸 수 없습니다.\r\r"
                              "데이터 파일이 손상되어 읽기만 하거나, 파일이 읽기 전용입니다. "
                              "\"자료 불러오기\"로 백업을 불러오거나 \"자료 정리\"로 복구하세요.");
    case Corrupt:
    case NotADatabase:
        return QStringLiteral("데이터 파일이 손상되었습니다.\r\r"
                              "\"자료 불러오기\"로 백업을 불러오거나 \"자료 정리\"로 복구하세요.");
    default: return driverText(error);
    }
}

} // namespace kivotra
