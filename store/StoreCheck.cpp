#include "store/StoreCheck.h"

#include "store/StoreError.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <memory>

namespace kivotra {

namespace {

// Runs one of SQLite's checks on a read-only connection of its own; its
// first problems, or nothing when it says "ok".
std::optional<QString> checkStore(const QString &storeFile, const QString &pragma)
{
    const QString name = QStringLiteral("StoreCheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QString> problem;
    {
        // The inner scope destroys the query and the handle before removeDatabase, which would
        // otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(storeFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA ") + pragma)) {
                problem = q.lastError().text();
            } else {
                QStringList lines;
                while (q.next())
                    lines << q.value(0).toString();
                if (lines != QStringList{QStringLiteral("ok")})
                    problem = lines.join(QLatin1Char('\n'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

} // namespace

std::optional<QString> QuickCheckStore(const QString &storeFile)
{
    return checkStore(storeFile, QStringLiteral("quick_check(1)"));
}

std::optional<QString> FullCheckStore(const QString &storeFile)
{
    return checkStore(storeFile, QStringLiteral("integrity_check(%1)").arg(FullCheckMaxProblems));
}

QString DamagedStoreText(const QString &storeFile, const QString &problem)
{
    // Both values go in with one arg call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("데이터 파일이 손상되었습니다.\r\r%1\r\r"
                          "판매를 계속 입력하기 전에 \"자료 불러오기\"로 백업을 불러오거나 "
                          "\"자료 정리\"로 복구하세요.\r\r(%2)")
        .arg(QDir::toNativeSeparators(storeFile), problem);
}

namespace {

void setQueryOnly(QSqlDatabase db, bool on)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery q(db);
    // SQLite keeps query_only per connection: others open on the same file are not held, and a new
    // connection starts without it.
    if (!q.exec(QStringLiteral("PRAGMA query_only=%1").arg(on ? 1 : 0)))
        throw StoreError(q.lastError());
}

} // namespace

void HoldDamagedStore(QSqlDatabase db)
{
    setQueryOnly(db, true);
}

void ReleaseStoreHold(QSqlDatabase db)
{
    setQueryOnly(db, false);
}

bool StoreHeld(QSqlDatabase db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA query_only")) && q.next() && q.value(0).toInt() != 0;
}

StoreCheckRunner::~StoreCheckRunner()
{
    // Destroying a QThread that is still running aborts the program.
    if (m_thread)
        m_thread->wait();
}

void StoreCheckRunner::start(const QString &storeFile)
{
    if (isRunning())
        return;
    if (m_thread)
        m_thread->wait();
    // Shared by the worker, which fills it, and the lambda below, which reads it after the thread
    // has finished; both outlast this call.
    auto result = std::make_shared<std::optional<QString>>();
    m_thread.reset(QThread::create([storeFile, result] { *result = QuickCheckStore(storeFile); }));
    connect(m_thread.get(), &QThread::finished, this, [this, storeFile, result] {
        if (*result)
            Q_EMIT damaged(DamagedStoreText(storeFile, **result));
        Q_EMIT finished();
    });
    m_thread->start(QThread::LowPriority);
}

} // namespace kivotra
