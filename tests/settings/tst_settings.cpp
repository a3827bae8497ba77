/*
 * Checks the functions that read and write a workstation's settings in Kivotra.ini, and those that
 * give the seller's details and the serial devices. Each test creates TestFolders before anything
 * else, so that the settings path leads into a folder of its own. verifyDefaults() and
 * writeEverything() are a pair: one fixes what the readers give without a file, the other fills
 * the file, and together they show that deleting it brings the defaults back. ReadSellerInfo()
 * also leaves its result in the shared state().Seller, which the seller tests check beside the
 * returned value.
 */
#include "settings/IniFile.h"
#include "settings/MakerInfo.h"
#include "settings/Settings.h"
#include "support/FileBytes.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QTest>

using namespace kivotra;
using kivotra::test::ScriptedPrompter;
using kivotra::test::TestFolders;
using kivotra::test::writeFile;

class TstSettings : public QObject {
    Q_OBJECT

    // Every reader's value for a workstation without Kivotra.ini.
    static void verifyDefaults()
    {
        QCOMPARE(ReadDataLayoutVersion(), 1);
        QCOMPARE(ReadPrinterIndex(), 0);
        QCOMPARE(ReadFindSangpum(), false);
        QCOMPARE(ReadChkPrn(), false);
        QCOMPARE(ReadGoFind(), 0);
        QCOMPARE(ReadCaptureDriver(), -1);
        QCOMPARE(ReadBulkSmsUserId(), QString());
        const SuremWindowSettings surem = ReadSuremWindow();
        QCOMPARE(surem.UserId, QString());
        QCOMPARE(surem.Sangho, QString());
        // The joined text is empty only if all three parts are.
        QCOMPARE(surem.Phone1 + surem.Phone2 + surem.Phone3, QString());
        QCOMPARE(surem.Left, 100);
        QCOMPARE(surem.Top, 150);
    }

    // Every key away from its default.
    static void writeEverything()
    {
        QVERIFY(WriteDataLayoutVersion(210));
        QVERIFY(WriteAutoUpdate(SettingsFilePath(), 1));
        QVERIFY(WritePrinterIndex(2));
        // False is also what the reader gives without a file, but it is the opposite of the key's
        // own default, true, which applies once the file exists.
        QVERIFY(WriteFindSangpum(false));
        QVERIFY(WriteChkPrn(true));
        QVERIFY(WriteGoFind(3));
        QVERIFY(WriteCaptureDriver(1));
        QVERIFY(WriteBulkSmsUserId(QStringLiteral("shop01")));
        QVERIFY(WriteSuremWindow({QStringLiteral("shop02"), QStringLiteral("행복마트"), QStringLiteral("02"),
                                  QStringLiteral("555"), QStringLiteral("7788"), 320, 48}));
    }

private Q_SLOTS:
    void missingFileGivesDefaultsAndStaysMissing()
    {
        TestFolders folders;
        verifyDefaults();
        // Reading must not create the file: ReadFindSangpum() answers differently once one exists,
        // so a mere read would change later results.
        QVERIFY(!QFile::exists(SettingsFilePath()));
        QCOMPARE(SettingsFilePath(), folders.file(QStringLiteral("Kivotra.ini")));
    }

    void writtenValuesReadBack()
    {
        TestFolders folders;
        writeEverything();
        QCOMPARE(ReadDataLayoutVersion(), 210);
        QCOMPARE(ReadPrinterIndex(), 2);
        QCOMPARE(ReadFindSangpum(), false);
        QCOMPARE(ReadChkPrn(), true);
        QCOMPARE(ReadGoFind(), 3);
        QCOMPARE(ReadCaptureDriver(), 1);
        QCOMPARE(ReadBulkSmsUserId(), QStringLiteral("shop01"));
        const SuremWindowSettings surem = ReadSuremWindow();
        QCOMPARE(surem.UserId, QStringLiteral("shop02"));
        QCOMPARE(surem.Sangho, QStringLiteral("행복마트"));
        QCOMPARE(surem.Phone1 + "-" + surem.Phone2 + "-" + surem.Phone3, QStringLiteral("02-555-7788"));
        QCOMPARE(QPoint(surem.Left, surem.Top), QPoint(320, 48));

        // Flags are stored as 1 or 0 under the key "0".
        const IniFile ini(SettingsFilePath());
        // A false flag has to be written out as 0. If the key were left out, ReadFindSangpum()
        // would return true from then on.
        QCOMPARE(ini.readString("FindSangpum", "0"), QStringLiteral("0"));
        QCOMPARE(ini.readString("ChkPrn", "0"), QStringLiteral("1"));
        QCOMPARE(ini.readString("Printer", "indx"), QStringLiteral("2"));
    }

    // Readers that look at the file only when it exists: a file holding
    // other keys gives the key's own default, which may differ from the
    // value without any file.
    void readersThatNeedTheFile()
    {
        TestFolders folders;
        QCOMPARE(ReadFindSangpum(), false);
        QVERIFY(WriteCaptureDriver(0)); // the file now exists, without those keys
        // The same missing key gave false a moment ago, when there was no file. The other three
        // readers give the same value in both cases.
        QCOMPARE(ReadFindSangpum(), true);
        QCOMPARE(ReadChkPrn(), false);
        QCOMPARE(ReadPrinterIndex(), 0);
        QCOMPARE(ReadGoFind(), 0);
    }

    void unreadableValuesGiveDefaults()
    {
        TestFolders folders;
        // Text that is not a whole number falls back to the default, with no attempt to use part
        // of it: Ver=2.1 gives 1, not 2, and the empty LEFT gives 100, not 0.
        writeFile(SettingsFilePath(),
                  "[VerInfo]\nVer=2.1\n[GoFind]\n0=성명\n[FindSangpum]\n0=7\n"
                  "[ChkPrn]\n0=yes\n[SUREM]\nLEFT=\nTOP=-20\n");
        QCOMPARE(ReadDataLayoutVersion(), 1);
        QCOMPARE(ReadGoFind(), 0);
        QCOMPARE(ReadFindSangpum(), true); // any non-zero integer
        // Only integers count as flags, so the word yes gives the default, false.
        QCOMPARE(ReadChkPrn(), false);
        QCOMPARE(ReadSuremWindow().Left, 100);
        // A negative number is a valid position and is kept as it is, neither raised to 0 nor
        // replaced by the default 150.
        QCOMPARE(ReadSuremWindow().Top, -20);
    }

    void suremWindowFirstAtDefaultThenWhereClosed()
    {
        TestFolders folders;
        // The settings are written as one whole, so a caller reads them first, changes some fields
        // and writes them all back; starting from an empty struct would lose the rest.
        SuremWindowSettings s = ReadSuremWindow();
        QCOMPARE(QPoint(s.Left, s.Top), QPoint(100, 150));
        s.Left = 640;
        s.Top = 12;
        s.Sangho = QStringLiteral("꽃집");
        QVERIFY(WriteSuremWindow(s));
        s = ReadSuremWindow();
        QCOMPARE(QPoint(s.Left, s.Top), QPoint(640, 12));
        QCOMPARE(s.Sangho, QStringLiteral("꽃집"));
    }

    void autoUpdateWrittenValueIsNotQuestioned()
    {
        TestFolders folders;
        // Records whatever would be asked, so an empty list proves that neither reading nor
        // writing put a question to the user.
        ScriptedPrompter prompter;
        // A stored 0 must read back as 0 and stay distinct from the -1 that stands for no stored
        // choice, checked below once the file is gone.
        QVERIFY(WriteAutoUpdate(SettingsFilePath(), 0));
        QCOMPARE(ReadAutoUpdate(SettingsFilePath()), 0);
        QVERIFY(WriteAutoUpdate(SettingsFilePath(), 1));
        QCOMPARE(ReadAutoUpdate(SettingsFilePath()), 1);
        QVERIFY(prompter.shown.isEmpty());
        QVERIFY(QFile::remove(SettingsFilePath()));
        QCOMPARE(ReadAutoUpdate(SettingsFilePath()), -1); // not asked yet; reading never asks
        QVERIFY(prompter.shown.isEmpty());
    }

    void deletingTheFileRestoresEveryDefault()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        writeEverything();
        // Shows that the values really were in the file, so the defaults checked after its removal
        // are not just left over from the start.
        QCOMPARE(ReadAutoUpdate(SettingsFilePath()), 1);
        QVERIFY(prompter.shown.isEmpty());

        QVERIFY(QFile::remove(SettingsFilePath()));
        verifyDefaults();
        // Checked separately because verifyDefaults() does not cover the automatic update.
        QCOMPARE(ReadAutoUpdate(SettingsFilePath()), -1);
        QVERIFY(prompter.shown.isEmpty());
    }

    void sellerFromTheMakerWithoutSaleInfo()
    {
        TestFolders folders;
        // Cleared because another test may have filled it; the check of state().Seller below can
        // then pass only if this read set it.
        state().Seller = {};
        const SellerInfo seller = ReadSellerInfo();
        QCOMPARE(seller.Name, QStringLiteral("도르반시스템"));
        QCOMPARE(seller.Home, maker::Home.toString());
        QCOMPARE(seller.Email, maker::Email.toString());
        QCOMPARE(seller.Tel, maker::Tel.toString());
        QCOMPARE(state().Seller.Name, seller.Name);
        // Guards the comparisons above, which would also pass if the maker's constants and the
        // result were all empty.
        QVERIFY(!seller.Home.isEmpty() && !seller.Email.isEmpty() && !seller.Tel.isEmpty());
    }

    void sellerFromSaleInfoWithMissingKeysFromTheMaker()
    {
        TestFolders folders;
        // Home and Email are left out on purpose. The fallback works key by key, so the maker's
        // values fill those two while Name and Tel come from the file.
        writeFile(SellerFilePath(), "[SalesInfo]\nName=키보트라\nTel=031-123-4567\n");
        const SellerInfo seller = ReadSellerInfo();
        QCOMPARE(seller.Name, QStringLiteral("키보트라"));
        QCOMPARE(seller.Tel, QStringLiteral("031-123-4567"));
        QCOMPARE(seller.Home, maker::Home.toString());
        QCOMPARE(seller.Email, maker::Email.toString());
        QCOMPARE(state().Seller.Tel, QStringLiteral("031-123-4567"));

        // Read afresh each time: a changed file shows at the next read.
        writeFile(SellerFilePath(),
                  "[SalesInfo]\nHome=http://shop.example\nEmail=a@shop.example\n"
                  "Name=꽃집\nTel=02-1\n");
        // This read also renews state().Seller, which the next check relies on.
        QCOMPARE(ReadSellerInfo().Email, QStringLiteral("a@shop.example"));
        QCOMPARE(state().Seller.Name, QStringLiteral("꽃집"));
    }

    void serialPortsFromThePortsSectionOrThePlatform()
    {
        TestFolders folders;
        // Without a [Ports] entry, the device number is one lower than the COM number: COM1 gives
        // ttyS0 and COM8 gives ttyS7.
        QCOMPARE(ReadSerialDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(ReadSerialDevice(QStringLiteral("COM8")), QStringLiteral("/dev/ttyS7"));
        // The key com3 is in lower case to show that port names match in any case. COM2 has no
        // entry, so it still gets the platform's name, ttyS1, although the section exists.
        writeFile(SettingsFilePath(), "[Ports]\nCOM1=/dev/ttyUSB0\ncom3=/dev/serial/by-id/reader\n");
        QCOMPARE(ReadSerialDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ReadSerialDevice(QStringLiteral("COM3")), QStringLiteral("/dev/serial/by-id/reader"));
        QCOMPARE(ReadSerialDevice(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
        // A name that is already a device path is returned unchanged.
        QCOMPARE(ReadSerialDevice(QStringLiteral("/dev/pts/7")), QStringLiteral("/dev/pts/7"));
    }
};

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
