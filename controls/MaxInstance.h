#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace kivotra {

// Keeps more than MaxInstances copies of the program from running. Each copy
// holds one slot, a lock file that the system releases when the process ends
// however it ends, so a crashed copy never blocks a later start.
class TMaxInstance : public QObject {
    Q_OBJECT
public:
    explicit TMaxInstance(QObject *parent = nullptr);
    ~TMaxInstance() override;

    int MaxInstances = 1;
    bool AutoKill = true;
    QString SemName;
    int TimeOut = 250; // milliseconds

    // Takes a slot. When none is free (or the slots cannot be made) and
    // AutoKill is on, asks the application to end as soon as its loop runs.
    bool CheckInstances();
    bool slotTaken() const { return m_lock != nullptr; }
    QLockFile::LockError lastError() const { return m_error; }

Q_SIGNALS:
    void OnTooMany();
    void OnSemFailure();

private:
    std::unique_ptr<QLockFile> m_lock;
    QLockFile::LockError m_error = QLockFile::NoError;
};

} // namespace kivotra
