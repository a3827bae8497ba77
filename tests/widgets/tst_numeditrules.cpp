#include "widgets/NumEditRules.h"

#include <QTest>
#include <charconv>
#include <limits>

using namespace kivotra;
using Action = KeyVerdict::Action;

namespace {
const NumberSeparators Korean{QLatin1Char('.'), QLatin1Char(',')};
const QString OutOfRange = QStringLiteral("허용 범위를 벗어났습니다");

// Extended values written as decimal text, so the test states them exactly.
long double extended(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    long double value = 0;
    std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    return value;
}
} // namespace

class TstNumEditRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<QString>("extendedValue");
        QTest::newRow("separators skipped") << "1,234,567" << qint64(1234567) << "1234567";
        QTest::newRow("blanks skipped") << " 12 34 " << qint64(1234) << "1234";
        QTest::newRow("negative") << "-1,250" << qint64(-1250) << "-1250";
        QTest::newRow("fraction") << "12.50" << qint64(0) << "12.5";
        QTest::newRow("own text with decimals") << "1,234.00" << qint64(1234) << "1234";
        QTest::newRow("letter") << "12a" << qint64(0) << "0";
        QTest::newRow("hangul") << "12원" << qint64(0) << "0";
        QTest::newRow("lone minus") << "-" << qint64(0) << "0";
        QTest::newRow("lone point") << "." << qint64(0) << "0";
        QTest::newRow("empty") << "" << qint64(0) << "0";
        QTest::newRow("minus inside") << "1-2" << qint64(0) << "0";
        QTest::newRow("two points") << "1.2.3" << qint64(0) << "0";
        QTest::newRow("beyond 64 bits") << "99,999,999,999,999,999,999" << qint64(0) << "99999999999999999999";
        QTest::newRow("64-bit extreme")
            << "-9223372036854775808" << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, whole);
        QFETCH(QString, extendedValue);
        QCOMPARE(ParseNumber<qint64>(text, Korean), whole);
        QVERIFY(ParseNumber<long double>(text, Korean) == extended(extendedValue));
    }

    void parseTakesTheCapturedSeparators()
    {
        const NumberSeparators german = NumberSeparators::of(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(ParseNumber<long double>(QStringLiteral("1.234,5"), german) == 1234.5L);
        QCOMPARE(NumberSeparators::of(QLocale(QLocale::Korean, QLocale::SouthKorea)).decimal, QLatin1Char('.'));
    }

    void formatExtended_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("plain");
        QTest::newRow("thousands") << "9876543" << 0 << "9,876,543"
                                   << "9876543";
        QTest::newRow("below a thousand") << "987" << 0 << "987"
                                          << "987";
        QTest::newRow("negative with decimals") << "-1234.5" << 2 << "-1,234.50"
                                                << "-1234.50";
        QTest::newRow("half away from zero") << "0.125" << 2 << "0.13"
                                             << "0.13";
        QTest::newRow("negative half") << "-2.5" << 0 << "-3"
                                       << "-3";
        QTest::newRow("decimal half survives binary") << "1.005" << 2 << "1.01"
                                                      << "1.01";
        QTest::newRow("carry into a new group") << "999999.999" << 2 << "1,000,000.00"
                                                << "1000000.00";
        QTest::newRow("rounds to zero without sign") << "-0.001" << 2 << "0.00"
                                                     << "0.00";
        QTest::newRow("default maximum") << "999999999999" << 0 << "999,999,999,999"
                                         << "999999999999";
        QTest::newRow("eighteen significant digits")
            << "1234567890.123456789" << 18 << "1,234,567,890.123456790000000000"
            << "1234567890.123456790000000000";
        QTest::newRow("small") << "0.0000001" << 9 << "0.000000100"
                               << "0.000000100";
        QTest::newRow("zero") << "0" << 3 << "0.000"
                              << "0.000";
    }
    void formatExtended()
    {
        QFETCH(QString, value);
        QFETCH(int, digits);
        QFETCH(QString, grouped);
        QFETCH(QString, plain);
        NumberRules<long double> rules(-1e15L, 1e15L, Korean);
        rules.setDigits(digits);
        QCOMPARE(rules.grouped(extended(value)), grouped);
        QCOMPARE(rules.plain(extended(value)), plain);
    }

    void formatWhole_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("plain");
        QTest::newRow("thousands") << qint64(9876543) << 0 << "9,876,543"
                                   << "9876543";
        QTest::newRow("negative") << qint64(-2147483647) << 0 << "-2,147,483,647"
                                  << "-2147483647";
        QTest::newRow("decimals") << qint64(1234) << 2 << "1,234.00"
                                  << "1234.00";
        QTest::newRow("all 64 bits exact")
            << std::numeric_limits<qint64>::min() << 0 << "-9,223,372,036,854,775,808"
            << "-9223372036854775808";
    }
    void formatWhole()
    {
        QFETCH(qint64, value);
        QFETCH(int, digits);
        QFETCH(QString, grouped);
        QFETCH(QString, plain);
        NumberRules<qint64> rules(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), Korean);
        rules.setDigits(digits);
        QCOMPARE(rules.grouped(value), grouped);
        QCOMPARE(rules.plain(value), plain);
        QCOMPARE(rules.read(grouped), value); // what the box shows reads back
    }

    void keys_data()
    {
        QTest::addColumn<long>("min");
        QTest::addColumn<long>("max");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("replacementStart");
        QTest::addColumn<int>("replacementLength");
        QTest::addColumn<bool>("warned");

        const long lo = -1000000, hi = 1000000;
        QTest::newRow("backspace") << lo << hi << 0 << "12" << 2 << 0 << "\b" << Action::Pass << "" << 0 << 0
                                   << false;
        QTest::newRow("no character") << lo << hi << 0 << "12" << 2 << 0 << "" << Action::Pass << "" << 0 << 0
                                      << false;
        QTest::newRow("digit") << lo << hi << 0 << "12" << 2 << 0 << "3" << Action::Pass << "" << 0 << 0 << false;
        QTest::newRow("letter") << lo << hi << 0 << "12" << 2 << 0 << "a" << Action::Discard << "" << 0 << 0
                                << false;
        QTest::newRow("comma") << lo << hi << 2 << "12" << 2 << 0 << "," << Action::Discard << "" << 0 << 0
                               << false;
        QTest::newRow("point without decimals")
            << lo << hi << 0 << "12" << 2 << 0 << "." << Action::Discard << "" << 0 << 0 << false;
        QTest::newRow("second point") << lo << hi << 2 << "1.5" << 3 << 0 << "." << Action::Discard << "" << 0 << 0
                                      << false;
        QTest::newRow("point over the selected point")
            << lo << hi << 2 << "1.5" << 1 << 1 << "." << Action::Pass << "" << 0 << 0 << false;
        QTest::newRow("decimal within digits")
            << lo << hi << 2 << "1.2" << 3 << 0 << "5" << Action::Pass << "" << 0 << 0 << false;
        QTest::newRow("decimal beyond digits")
            << lo << hi << 2 << "1.25" << 4 << 0 << "3" << Action::Discard << "" << 0 << 0 << false;
        QTest::newRow("point leaving too many decimals")
            << lo << hi << 2 << "1234" << 1 << 0 << "." << Action::Discard << "" << 0 << 0 << false;
        QTest::newRow("minus first") << lo << hi << 0 << "12" << 0 << 0 << "-" << Action::Pass << "" << 0 << 0
                                     << false;
        QTest::newRow("minus not first")
            << lo << hi << 0 << "12" << 1 << 0 << "-" << Action::Discard << "" << 0 << 0 << false;
        QTest::newRow("second minus") << lo << hi << 0 << "-12" << 0 << 0 << "-" << Action::Discard << "" << 0 << 0
                                      << false;
        QTest::newRow("minus with minimum 0")
            << 0L << hi << 0 << "12" << 0 << 0 << "-" << Action::Discard << "" << 0 << 0 << false;
        QTest::newRow("lone minus") << lo << hi << 0 << "0" << 0 << 1 << "-" << Action::Replace << "-0" << 1 << 1
                                    << false;
        QTest::newRow("lone point") << lo << hi << 2 << "" << 0 << 0 << "." << Action::Replace << "0.0" << 2 << 1
                                    << false;
        QTest::newRow("below minimum") << 10L << 1000L << 0 << "10" << 0 << 2 << "5" << Action::Replace << "10"
                                       << 0 << 2 << true;
        QTest::newRow("up to maximum") << 0L << 1000L << 0 << "100" << 3 << 0 << "0" << Action::Pass << "" << 0
                                       << 0 << false;
        QTest::newRow("above maximum") << 0L << 1000L << 0 << "1000" << 4 << 0 << "0" << Action::Replace << "1,000"
                                       << 0 << 5 << true;
        QTest::newRow("below negative minimum")
            << -50L << 50L << 0 << "-5" << 2 << 0 << "1" << Action::Replace << "-50" << 0 << 3 << true;
    }
    void keys()
    {
        QFETCH(long, min);
        QFETCH(long, max);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, typed);
        QFETCH(Action, action);
        QFETCH(QString, replacement);
        QFETCH(int, replacementStart);
        QFETCH(int, replacementLength);
        QFETCH(bool, warned);

        NumberRules<long double> rules(min, max, Korean);
        rules.setDigits(digits);
        rules.errorMessage = OutOfRange;
        const KeyVerdict verdict = rules.key(text, selectionStart, selectionLength, typed);
        QCOMPARE(verdict.action, action);
        if (action == Action::Replace) {
            QCOMPARE(verdict.text, replacement);
            QCOMPARE(verdict.selectionStart, qsizetype(replacementStart));
            QCOMPARE(verdict.selectionLength, qsizetype(replacementLength));
        }
        QCOMPARE(verdict.warning, warned ? OutOfRange : QString());
    }

    void noTextMeansNoMessage()
    {
        NumberRules<qint64> rules(10, 1000, Korean);
        QCOMPARE(rules.errorMessage, QStringLiteral("[No Text]"));
        const KeyVerdict verdict = rules.key(QString(), 0, 0, QStringLiteral("5"));
        QCOMPARE(verdict.text, QStringLiteral("10"));
        QVERIFY(verdict.warning.isEmpty());
        const CheckedValue<qint64> checked = rules.check(5000);
        QCOMPARE(checked.value, qint64(1000));
        QVERIFY(checked.warning.isEmpty());
    }

    void writtenValuesAreClamped()
    {
        NumberRules<qint64> rules(10, 1000, Korean);
        rules.errorMessage = OutOfRange;
        QCOMPARE(rules.check(500).value, qint64(500));
        QVERIFY(rules.check(500).warning.isEmpty());
        QCOMPARE(rules.check(5000).value, qint64(1000));
        QCOMPARE(rules.check(5000).warning, OutOfRange);
        QCOMPARE(rules.check(-5).value, qint64(10));
        QCOMPARE(rules.check(-5).warning, OutOfRange);
    }

    void readTextIsClamped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("inside") << "1,500" << qint64(1500);
        QTest::newRow("above") << "99,999" << qint64(2000);
        QTest::newRow("letter reads 0, pulled up") << "12a" << qint64(10);
        QTest::newRow("lone minus") << "-" << qint64(10);
        QTest::newRow("empty") << "" << qint64(10);
    }
    void readTextIsClamped()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const NumberRules<qint64> rules(10, 2000, Korean);
        QCOMPARE(rules.read(text), value);
    }

    void limitsCannotCross()
    {
        NumberRules<qint64> rules(0, 100, Korean);
        QVERIFY(!rules.setMin(0).changed);
        const LimitChange above = rules.setMin(500);
        QVERIFY(above.changed);
        QCOMPARE(above.warning, QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
        QCOMPARE(rules.min(), qint64(100));
        const LimitChange back = rules.setMin(0);
        QVERIFY(back.changed);
        QVERIFY(back.warning.isEmpty());
        const LimitChange below = rules.setMax(-5);
        QVERIFY(below.changed);
        QCOMPARE(below.warning, QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
        QCOMPARE(rules.max(), qint64(0));
    }

    void digitsStopAtEighteen()
    {
        NumberRules<long double> rules(0, 1, Korean);
        QVERIFY(rules.setDigits(25));
        QCOMPARE(rules.digits(), 18);
        QVERIFY(!rules.setDigits(18));
        QVERIFY(rules.setDigits(-1));
        QCOMPARE(rules.digits(), 0);
    }
};

QTEST_GUILESS_MAIN(TstNumEditRules)
#include "tst_numeditrules.moc"
