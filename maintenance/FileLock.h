#pragma once

#include <QString>

namespace kivotra {

// An exclusive advisory lock (flock) on a file or folder, taken without
// waiting and held until destroyed. The system drops it however the holder
// ends, so a file nobody holds the lock on is the leftover of a run that was
// killed, and one that is held belongs to a run still going.
class FileLock {
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // False when another holds the lock, or the path cannot be opened.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace kivotra
