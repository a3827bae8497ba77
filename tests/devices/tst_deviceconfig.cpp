/*
 * Checks how the device setup is read from the store and turned into a port number, a device kind
 * and serial line settings, and how a caller's phone number is matched to a customer. Reader and
 * port names are plain text in the Setup record, and unknown ones map to no device or to port 0.
 * The caller tests add customers with home and mobile numbers, look them up, and pass the result
 * to the function that builds the window title.
 */
#include "customers/CustomerRecords.h"
#include "devices/CallerLookup.h"
#include "devices/DeviceConfig.h"
#include "store/CreateDB.h"
#include "store/Records.h"

#include "support/TestStore.h"
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The store is replaced around every test function and every data row, so a test may change or
// delete the Setup record freely.
class TstDeviceConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // Tel1 holds the home number and HP the mobile one. The order of calls matters where customers
    // share a number, because the first one added is expected back.
    void addCustomer(const QString &gono, const QString &name, const QString &tel, const QString &hp)
    {
        QVariantMap values = NewCustomerValues(gono, name, QDate(2026, 1, 1));
        values["Tel1"] = tel;
        values["HP"] = hp;
        InsertRecord(Store(), "Gomast", values);
    }

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    // Covers three states of the record: as a new store holds it, after an update, and deleted,
    // when the reader still comes back as KBTYPE.
    void setupRecordReadAsStored()
    {
        DeviceSetup setup = LoadDeviceSetup(Store());
        QCOMPARE(setup.Reader, QString("KBTYPE"));
        QCOMPARE(setup.Port, QString("NONE"));
        QCOMPARE(setup.ReadStart, 1);
        QCOMPARE(setup.ReadEnd, 5);
        QCOMPARE(setup.Cid, QString("NONE"));
        QCOMPARE(setup.CidPort, QString("NONE"));

        // The read window is stored here as 2.0 and 10.0, and must come back as the whole numbers
        // 2 and 10.
        Exec(Store(), "UPDATE Setup SET Reader = ?, Port = ?, ReadStart = ?, ReadEnd = ?, Cid = ?, CidPort = ?",
             {"KT2220", "COM3", 2.0, 10.0, "SEEID U1", "COM4"});
        setup = LoadDeviceSetup(Store());
        QCOMPARE(setup.Reader, QString("KT2220"));
        QCOMPARE(PortNumber(setup.Port), 3);
        QCOMPARE(setup.ReadStart, 2);
        QCOMPARE(setup.ReadEnd, 10);
        QVERIFY(IsCallerIdBox(setup.Cid));
        QCOMPARE(PortNumber(setup.CidPort), 4);

        Exec(Store(), "DELETE FROM Setup");
        QCOMPARE(LoadDeviceSetup(Store()).Reader, QString("KBTYPE"));
    }

    // Only the exact names COM1 to COM8 give a number. COM0 and COM9 lie just outside the range,
    // and lower case or a leading space also gives 0.
    void portNumbers()
    {
        QCOMPARE(PortNumber("COM1"), 1);
        QCOMPARE(PortNumber("COM8"), 8);
        for (const char *none : {"NONE", "", "COM9", "COM0", "com1", " COM1"})
            QCOMPARE(PortNumber(none), 0);
    }

    void deviceTable_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("line"); // data bits, parity, stop bits
        using D = CardDevice;
        // 7E2 means seven data bits, even parity and two stop bits.
        QTest::newRow("KT2220") << "KT2220" << int(D::NumberReader) << "7E2";
        QTest::newRow("MST1222") << "MST1222" << int(D::NumberReader) << "8N1";
        QTest::newRow("JST1320") << "JST1320" << int(D::NumberReader) << "8N2";
        QTest::newRow("WMR-100") << "WMR-100" << int(D::NumberReader) << "8N1";
        QTest::newRow("TW2000") << "TW2000" << int(D::Tw2000) << "8N1";
        QTest::newRow("ZP2000") << "ZP2000" << int(D::Tw2000) << "8N1";
        QTest::newRow("KB101S") << "KB101S" << int(D::Kb101s) << "8N1";
        QTest::newRow("TP3700") << "TP3700" << int(D::Tp3700) << "8N1";
        // Names without a number reader or terminal, from here to the unknown one, still get line
        // settings, the common 8N1.
        QTest::newRow("KBTYPE") << "KBTYPE" << int(D::Keyboard) << "8N1";
        QTest::newRow("NONE") << "NONE" << int(D::None) << "8N1";
        QTest::newRow("unknown") << "XYZ" << int(D::None) << "8N1";
    }
    void deviceTable()
    {
        QFETCH(QString, reader);
        QTEST(int(CardDeviceOf(reader)), "device");
        const LineSettings line = CardDeviceLine(reader);
        // Any parity other than none or even becomes O, which no row expects, so a wrong setting
        // fails the comparison below.
        const char parity = line.parity == LineSettings::Parity::None ? 'N'
            : line.parity == LineSettings::Parity::Even               ? 'E'
                                                                      : 'O';
        QTEST(QString("%1%2%3").arg(line.dataBits).arg(QLatin1Char(parity)).arg(line.stopBits), "line");
        QCOMPARE(line.baud, 9600);
    }

    // Customer 00004 shares the home number of 00001 and the mobile number of 00002, so each
    // lookup has two candidates and must return the earlier one.
    void callerFoundByMobileOrHomeNumber()
    {
        addCustomer("00001", "김하나", "02-555-1234", "010-1111-2222");
        addCustomer("00002", "이두리", "031-777-8888", "010-3333-4444");
        addCustomer("00003", "박세찌", "", "");
        addCustomer("00004", "최네째", "02-555-1234", "010-3333-4444");

        const auto mobile = FindCaller(Store(), "010-3333-4444");
        QVERIFY(mobile);
        QCOMPARE(mobile->Gono, QString("00002")); // the first of two
        QCOMPARE(mobile->gName, QString("이두리"));
        QCOMPARE(FindCaller(Store(), "02-555-1234")->Gono, QString("00001"));
        // A home number is not looked for among mobile numbers, nor the reverse.
        QVERIFY(!FindCaller(Store(), "010-555-1234"));
        // This and the number before it put the last digits of a stored number behind another
        // prefix, so a match on the ending alone would wrongly find someone.
        QVERIFY(!FindCaller(Store(), "02-1111-2222"));
        // A call whose number formats to nothing is nobody's, though a
        // customer without a phone has the field empty.
        QVERIFY(!FindCaller(Store(), ""));
        // The number is a value, never SQL.
        QVERIFY(!FindCaller(Store(), "01' OR '1'='1"));

        // A known caller is shown by name and number, an unknown one by number alone.
        QCOMPARE(CallerTitle("010-3333-4444", mobile),
                 QString("포인트 관리[이두리 : 010-3333-4444]에서 전화가 왔습니다."));
        QCOMPARE(CallerTitle("02-999-0000", std::nullopt),
                 QString("포인트 관리[02-999-0000]에서 전화가 왔습니다."));
    }
};

// Creates a QCoreApplication, which Qt's SQL classes need, without requiring a display.
QTEST_GUILESS_MAIN(TstDeviceConfig)
#include "tst_deviceconfig.moc"
