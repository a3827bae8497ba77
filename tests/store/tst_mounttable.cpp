#include "store/MountTable.h"

#include <QTest>

using namespace kivotra;

namespace {

// A mount table in the kernel's mountinfo form: root on ext4, a home on
// NFS, a share on CIFS mounted on a path with a blank, an sshfs mount below
// the NFS one, and an NFS export that a local disk was mounted over.
const QString Table = QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                     "30 22 0:40 / /home rw,relatime shared:2 - nfs4 server:/home rw,vers=4.2\n"
                                     "31 22 0:41 / /mnt/shop\\040share rw,relatime - cifs //nas/shop rw\n"
                                     "32 30 0:42 / /home/remote rw,nosuid - fuse.sshfs user@host:/data rw\n"
                                     "33 22 0:43 / /srv/data rw - nfs server:/data rw\n"
                                     "34 22 8:2 / /srv/data rw - xfs /dev/sdb1 rw\n"
                                     "35 22 0:44 / /srv/kiosk rw - tmpfs tmpfs rw\n");

} // namespace

class TstMountTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void networkFileSystemOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type"); // empty: local
        QTest::newRow("local root") << "/var/lib/Kivotra/Data"
                                    << "";
        QTest::newRow("nfs home") << "/home/shop/Kivotra/Data"
                                  << "nfs4";
        QTest::newRow("the mount point itself") << "/home"
                                                << "nfs4";
        QTest::newRow("a name that only begins like the mount") << "/homes/Data"
                                                                << "";
        QTest::newRow("escaped blank in the mount point") << "/mnt/shop share/Data"
                                                          << "cifs";
        QTest::newRow("innermost mount wins") << "/home/remote/Data"
                                              << "fuse.sshfs";
        QTest::newRow("a later mount hides the earlier") << "/srv/data/Data"
                                                         << "";
        QTest::newRow("a local memory file system") << "/srv/kiosk/Data"
                                                    << "";
    }
    void networkFileSystemOf()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        const std::optional<QString> found = NetworkFileSystemOf(path, Table);
        QCOMPARE(found.value_or(QString()), type);
    }

    void warningNamesTheServerStore()
    {
        const QString text = NetworkShareWarning("/home/shop/Data", Table);
        QVERIFY(text.contains("nfs4"));
        QVERIFY(text.contains("/home/shop/Data"));
        QVERIFY(text.contains("PostgreSQL"));
        QCOMPARE(NetworkShareWarning("/var/Data", Table), QString());
        // No mount table to read: no warning rather than a wrong one.
        QCOMPARE(NetworkShareWarning("/home/shop/Data", QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TstMountTable)
#include "tst_mounttable.moc"
