#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kivotra::test {

// A small disk of its own (a tmpfs) mounted over a folder for the helper's
// lifetime, the folder's files copied onto it, so that a test meets a full
// disk for real. Mounting takes root: mounted() is false otherwise, and the
// test skips.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Fills the disk to its last byte with a file of its own (filler.bin).
    void fill();

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace kivotra::test
