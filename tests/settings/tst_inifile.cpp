/*
 * Checks IniFile against a real file in a temporary directory, often reading or writing the same
 * file through QFile to see what is truly on disk. Typed reads fall back to the caller's default
 * when the file, the key or a usable value is absent. Writes reach the disk at once and keep the
 * other content, and a later read through the same object sees changes made from outside. All
 * tests but one extra check use the same path, so init() has to delete the file before each of
 * them.
 */
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kivotra::IniFile;

class TstIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.filePath("Kivotra.ini"); }

private Q_SLOTS:
    // The directory lives as long as the test object, so without this a file would carry over into
    // the next test.
    void init() { QFile::remove(path()); }

    void missingFileGivesDefaults()
    {
        IniFile ini(path());
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 1);
        QCOMPARE(ini.readBool("ChkPrn", "0", false), false);
        QCOMPARE(ini.readString("SUREM", "USERID", "x"), QString("x"));
    }

    void writesCreateAndReadBack()
    {
        IniFile ini(path());
        QVERIFY(ini.writeInteger("VerInfo", "Ver", 210));
        QVERIFY(ini.writeBool("FindSangpum", "0", true));
        QVERIFY(ini.writeString("A고객분석", "Col1", "성명,120"));
        QVERIFY(ini.writeInteger("verinfo", "VER", 211)); // same key, other case
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 211);
        QCOMPARE(ini.readBool("FindSangpum", "0", false), true);
        // The comma belongs to the value, which comes back whole and is not split into a list as
        // QSettings would do.
        QCOMPARE(ini.readString("A고객분석", "Col1"), QString("성명,120"));

        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Korean section names stay readable, one entry per key.
        QVERIFY(text.contains(QString("[A고객분석]").toUtf8()));
        // QByteArray::count is case-sensitive, so the two counts show that the entry Ver=210 was
        // replaced by VER=211 and not kept beside it.
        QCOMPARE(text.count("Ver="), 0);
        QCOMPARE(text.count("VER=211"), 1);
    }

    void notANumberReadsAsDefault()
    {
        IniFile ini(path());
        ini.writeString("VerInfo", "Ver", "abc");
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 1);
        // Any non-zero integer reads as true; the default is false here, so the result can only
        // come from the file.
        ini.writeString("UPDATE", "AUTO", "7");
        QCOMPARE(ini.readBool("UPDATE", "AUTO", false), true);
    }

    void binaryFileIsKeptOnWrite()
    {
        // 37 is odd, so i * 37 % 256 runs through all 256 byte values before it repeats; 512 steps
        // give each value twice, including NUL, CR, LF and bytes that are not valid UTF-8.
        QByteArray garbage;
        for (int i = 0; i < 512; ++i)
            garbage.append(char(i * 37 % 256));
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        IniFile ini(path());
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 1);
        QVERIFY(ini.writeInteger("VerInfo", "Ver", 210));
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 210);
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        // Every original byte except line ends survives, in order.
        QByteArray strippedBefore = garbage, strippedAfter = after.left(after.indexOf("[VerInfo]"));
        // Only the part before the added section is compared. CR and LF are dropped on both sides
        // because the writer may change line ends.
        strippedBefore.replace("\r", "").replace("\n", "");
        strippedAfter.replace("\r", "").replace("\n", "");
        QCOMPARE(strippedAfter, strippedBefore);
    }

    void sectionsListInFileOrder()
    {
        IniFile ini(path());
        ini.writeString("GOMAST", "b", "2");
        ini.writeString("GOMAST", "a", "1");
        ini.writeString("INOUT", "a", "9");
        // The section is found in another case, and its entries come in file order, b before a,
        // not sorted. The key a of INOUT must not mix in.
        const auto entries = ini.readSection("gomast");
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].first, QString("b"));
        QCOMPARE(entries[1].second, QString("1"));
        QVERIFY(ini.hasSection("INOUT"));
        QVERIFY(!ini.hasSection("Printer"));
    }

    // The file is read once per change, yet every change is seen: one made in
    // place with the same size, and one that replaces the file.
    void everyChangeIsSeenAtTheNextRead()
    {
        IniFile ini(path());
        QVERIFY(ini.writeString("Ports", "COM1", "/dev/ttyUSB0"));
        QCOMPARE(ini.readString("Ports", "COM1"), QString("/dev/ttyUSB0"));
        {
            QFile inPlace(path());
            QVERIFY(inPlace.open(QIODevice::ReadWrite));
            const QByteArray text = inPlace.readAll().replace("USB0", "USB1");
            // readAll() left the position at the end; without going back, the text would be
            // appended instead of written over the old one. The block then closes the file, so the
            // new bytes are flushed before the next read.
            QVERIFY(inPlace.seek(0));
            inPlace.write(text);
        }
        QCOMPARE(ini.readString("Ports", "COM1"), QString("/dev/ttyUSB1"));
        // Removing first makes the next file a new one under the same name, not an edit of the old
        // one.
        QFile::remove(path());
        {
            QFile replaced(path());
            QVERIFY(replaced.open(QIODevice::WriteOnly));
            replaced.write("[Ports]\nCOM1=/dev/ttyUSB2\n");
        }
        QCOMPARE(ini.readString("Ports", "COM1"), QString("/dev/ttyUSB2"));
        QFile::remove(path());
        // A value read earlier must not outlive the file.
        QCOMPARE(ini.readString("Ports", "COM1", "none"), QString("none"));
    }

    // A file over the limit (seen: a 5 MB value took 9 s to start) is not
    // read: defaults, and no writer overwrites it.
    void anOversizedFileGivesDefaultsAndStaysWhole()
    {
        // The value alone has MaxBytes bytes, so the lines around it push the file over the limit.
        // Ver=210 stands at the very start: a reader that took just the first part of the file
        // would return 210 and not the default 1.
        QByteArray text = "[VerInfo]\nVer=210\n[GOMAST]\nhuge=" + QByteArray(IniFile::MaxBytes, 'x') + "\n";
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        IniFile ini(path());
        QVERIFY(ini.tooLarge());
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 1);
        // The refused write must report failure; the comparison of all bytes below shows that it
        // also left the file untouched.
        QVERIFY(!ini.writeInteger("VerInfo", "Ver", 300));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
        // A file that does not exist does not count as too large.
        QVERIFY(!IniFile(dir.filePath("small.ini")).tooLarge());
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
