#pragma once

#include <QObject>
#include <QString>

namespace kivotra {

// Keeps more than MaxInstances copies of the program from running on this
// machine. Each copy holds one slot: an advisory lock (flock) on a lock file
// that the kernel releases when its holder dies, however it dies, so a copy
// killed by any user never blocks a later start. The lock files are never
// deleted and are writable by every user, so whoever made one first does not
// keep the others out.
class TMaxInstance : public QObject {
    Q_OBJECT
public:
    explicit TMaxInstance(QObject *parent = nullptr);
    ~TMaxInstance() override;

    int MaxInstances = 1;
    bool AutoKill = true;
    QString SemName;
    int TimeOut = 250; // milliseconds
    // Where the lock files lie: KIVOTRA_LOCK_DIR when set, else /run/lock
    // (shared by every user of the machine), else the temp folder.
    QString LockFolder = DefaultLockFolder();

    static QString DefaultLockFolder();

    // Takes a slot. When none is free (or the slots cannot be made) and
    // AutoKill is on, asks the application to end as soon as its loop runs.
    bool CheckInstances();
    bool slotTaken() const { return m_fd >= 0; }
    int lastError() const { return m_error; } // errno of a failure to make a slot

Q_SIGNALS:
    void OnTooMany();
    void OnSemFailure();

private:
    void release();

    int m_fd = -1;
    int m_error = 0;
};

} // namespace kivotra
