#include "text/PhoneNumbers.h"

#include <QTest>

using namespace kivotra;

class TstPhoneNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QString>("defaultArea");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("valid");
        QTest::newRow("seoul") << ""
                               << "025557788"
                               << "02-555-7788"
                               << "02"
                               << "555"
                               << "7788" << true;
        QTest::newRow("three-digit area") << ""
                                          << "0315557788"
                                          << "031-555-7788"
                                          << "031"
                                          << "555"
                                          << "7788" << true;
        QTest::newRow("mobile") << ""
                                << "01055557788"
                                << "010-5555-7788"
                                << "010"
                                << "5555"
                                << "7788" << true;
        QTest::newRow("0130") << ""
                              << "01305557788"
                              << "0130-555-7788"
                              << "0130"
                              << "555"
                              << "7788" << true;
        QTest::newRow("013 without the 0 keeps its digits") << ""
                                                            << "0135557788"
                                                            << "0130-013555-7788"
                                                            << "0130"
                                                            << "013555"
                                                            << "7788" << false;
        QTest::newRow("default area") << "051"
                                      << "5557788"
                                      << "051-555-7788"
                                      << ""
                                      << "555"
                                      << "7788" << true;
        QTest::newRow("no default area") << ""
                                         << "555 7788"
                                         << "555-7788"
                                         << ""
                                         << "555"
                                         << "7788" << true;
        QTest::newRow("own area beats the default") << "051"
                                                    << "02-555-7788"
                                                    << "02-555-7788"
                                                    << "02"
                                                    << "555"
                                                    << "7788" << true;
        QTest::newRow("punctuation and letters dropped") << ""
                                                         << "(02) 555-7788 집"
                                                         << "02-555-7788"
                                                         << "02"
                                                         << "555"
                                                         << "7788" << true;
        QTest::newRow("six digits") << "051"
                                    << "555778"
                                    << ""
                                    << ""
                                    << ""
                                    << "" << false;
        QTest::newRow("short middle") << ""
                                      << "0255577"
                                      << "02-5-5577"
                                      << "02"
                                      << "5"
                                      << "5577" << false;
        QTest::newRow("no middle") << ""
                                   << "0315577"
                                   << "031--5577"
                                   << "031"
                                   << ""
                                   << "5577" << false;
        QTest::newRow("long middle") << ""
                                     << "021234567890"
                                     << "02-123456-7890"
                                     << "02"
                                     << "123456"
                                     << "7890" << false;
        QTest::newRow("short remainder kept") << ""
                                              << "0130123"
                                              << "0130--123"
                                              << "0130"
                                              << ""
                                              << "123" << false;
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << ""
                               << "" << false;
    }
    void numbers()
    {
        QFETCH(QString, defaultArea);
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        QFETCH(QString, area);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        QFETCH(bool, valid);
        QCOMPARE(FormatPhoneNumber(defaultArea, text), formatted);
        const PhoneParts parts = SplitPhoneNumber(text);
        QCOMPARE(parts.area, area);
        QCOMPARE(parts.middle, middle);
        QCOMPARE(parts.last, last);
        QCOMPARE(parts.valid, valid);
    }
};

QTEST_GUILESS_MAIN(TstPhoneNumbers)
#include "tst_phonenumbers.moc"
