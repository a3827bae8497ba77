#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <memory>
#include <optional>

namespace kivotra {

// The quick check of the store's pages (SQLite's quick_check: every b-tree
// page readable and well-formed), on a connection of its own so it can run
// beside the program's work. The first problem found, or nothing when sound.
std::optional<QString> QuickCheckStore(const QString &storeFile);

// The full check (SQLite's integrity_check): the quick check, and every
// index against its table and every constraint. It reads the whole store,
// so it is for unattended runs (`kivotra check`). Its first problems, one a
// line, or nothing when sound.
inline constexpr int FullCheckMaxProblems = 20;
std::optional<QString> FullCheckStore(const QString &storeFile);

// Stores up to this size are checked during start-up; larger ones right after
// the main window shows (StoreCheckRunner), so start-up stays quick.
inline constexpr qint64 StartupCheckMaxBytes = 8 * 1024 * 1024;

// What the operator is told about a damaged store: where it is, and that
// restoring a backup or the repair brings it back.
QString DamagedStoreText(const QString &storeFile, const QString &problem);

// A store found damaged is held for reading until it is restored or
// repaired: no write of the program reaches it (SQLite's query_only; a
// write fails as one to a read-only store). The restore and the repair
// write past the hold and lift it once they succeed. Only an SQLite store
// is checked, and held.
void HoldDamagedStore(QSqlDatabase db);
void ReleaseStoreHold(QSqlDatabase db);
bool StoreHeld(QSqlDatabase db);

// Runs QuickCheckStore on a thread of its own and reports on the thread that
// started it. Destroying the runner waits for a check under way.
class StoreCheckRunner : public QObject {
    Q_OBJECT
public:
    explicit StoreCheckRunner(QObject *parent = nullptr) : QObject(parent) {}
    ~StoreCheckRunner() override;

    void start(const QString &storeFile);
    bool isRunning() const { return m_thread && m_thread->isRunning(); }

Q_SIGNALS:
    void damaged(const QString &message);
    void finished();

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace kivotra
