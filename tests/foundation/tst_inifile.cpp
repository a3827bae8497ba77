#include "foundation/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kivotra::IniFile;

class TstIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.filePath("Kivotra.ini"); }

private Q_SLOTS:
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
        QCOMPARE(ini.readString("A고객분석", "Col1"), QString("성명,120"));

        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Korean section names stay readable, one entry per key.
        QVERIFY(text.contains(QString("[A고객분석]").toUtf8()));
        QCOMPARE(text.count("Ver="), 0);
        QCOMPARE(text.count("VER=211"), 1);
    }

    void notANumberReadsAsDefault()
    {
        IniFile ini(path());
        ini.writeString("VerInfo", "Ver", "abc");
        QCOMPARE(ini.readInteger("VerInfo", "Ver", 1), 1);
        ini.writeString("UPDATE", "AUTO", "7");
        QCOMPARE(ini.readBool("UPDATE", "AUTO", false), true);
    }

    void binaryFileIsKeptOnWrite()
    {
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
        const auto entries = ini.readSection("gomast");
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].first, QString("b"));
        QCOMPARE(entries[1].second, QString("1"));
        QVERIFY(ini.hasSection("INOUT"));
        QVERIFY(!ini.hasSection("Printer"));
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
