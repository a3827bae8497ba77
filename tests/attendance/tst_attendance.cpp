/*
 * Exercises check-in, check-out, staff codes and hand-entered times directly against a store,
 * without windows. Each check-in opens a Worktime row and puts its number in the member's aKey;
 * check-out fills in that row and sets aKey back to -1. The tests therefore compare both places
 * after a step. Refused input arrives as InputRefused, whose message is compared, while a damaged
 * link between member and row comes back as a result value instead.
 */
#include "attendance/Attendance.h"
#include "attendance/Staff.h"
#include "foundation/OperationError.h"
#include "store/CreateDB.h"
#include "store/Records.h"

#include "support/StaffMembers.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {
// The order of the columns is relied on by index: 5 is OutTime, 6 WorkTime and 7 Workhour. A
// number without a row gives an empty list.
QVariantList row(qint64 num)
{
    QSqlQuery q = Exec(Store(),
                       "SELECT Code, Gdate, Gweek, GMonth, InTime, OutTime, WorkTime, Workhour FROM Worktime "
                       "WHERE Num = ?",
                       {num});
    QVariantList values;
    if (q.next())
        for (int i = 0; i < 8; ++i)
            values.append(q.value(i));
    return values;
}
} // namespace

class TstAttendance : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so codes and row
    // numbers start afresh every time.
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void staffCodesCountUpAndStopAt9999()
    {
        QCOMPARE(NextStaffCode(Store()), QString("0001"));
        // Nine members take 0001 to 0009, so the next code shows the carry into a second digit
        // with the zeros kept.
        for (int i = 0; i < 9; ++i)
            AddStaff(QString("사원%1").arg(i));
        QCOMPARE(NextStaffCode(Store()), QString("0010"));
        // Moving the newest member to the last code reaches the limit without adding thousands of
        // members.
        Exec(Store(), "UPDATE Damdang1 SET Code = '9999' WHERE Num = (SELECT MAX(Num) FROM Damdang1)");
        try {
            NextStaffCode(Store());
            // QFAIL returns from the test function, so a missing refusal cannot slip through to
            // the end as a pass.
            QFAIL("a code past 9999 was given");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), StaffCodesFullMessage);
        }
    }

    void newStaffStartsOutAndDeleteTakesTheirRows()
    {
        const qint64 kim = AddStaff("김"), lee = AddStaff("이");
        // -1 marks a member who is checked out.
        QCOMPARE(aKeyOf(kim), -1);
        CheckIn(Store(), kim, at("2026-03-02 09:00:00"));
        CheckIn(Store(), lee, at("2026-03-02 09:05:00"));
        DeleteStaff(Store(), kim);
        QVERIFY(!scalar("SELECT Num FROM Damdang1 WHERE Num = ?", {kim}).isValid());
        // The count shows that one row went, and the code below shows that the one left belongs to
        // the other member.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Worktime").toInt(), 1);
        QCOMPARE(scalar("SELECT Code FROM Worktime").toString(), QString("0002"));
    }

    void workTime_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("gdate");
        QTest::addColumn<QString>("gweek");
        QTest::newRow("day") << "2026-03-02 09:00:00"
                             << "2026-03-02 18:30:00" << qint64(570) << 9.5 << "2026-03-02"
                             << "월";
        // Only whole minutes count, so 59 seconds give 0 minutes and 0 hours.
        QTest::newRow("59 seconds") << "2026-03-02 09:00:00"
                                    << "2026-03-02 09:00:59" << qint64(0) << 0.0 << "2026-03-02"
                                    << "월";
        // 550 minutes are 9.1666... hours; the expected value is the unrounded quotient, so
        // storing 9.17 would fail.
        QTest::newRow("by hand") << "2026-03-07 09:10:00"
                                 << "2026-03-07 18:20:00" << qint64(550) << 550 / 60.0 << "2026-03-07"
                                 << "토";
        // A shift over midnight belongs to the day it began: the Sunday of the check-in, although
        // it ends on Monday.
        QTest::newRow("past midnight") << "2026-03-08 22:00:00"
                                       << "2026-03-09 06:00:00" << qint64(480) << 8.0 << "2026-03-08"
                                       << "일";
    }
    void workTime()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(qint64, minutes);
        QFETCH(double, hours);
        QFETCH(QString, gdate);
        QFETCH(QString, gweek);
        const qint64 staff = AddStaff("김");
        const qint64 num = CheckIn(Store(), staff, at(in));
        // While the member is in, aKey holds the number of the open row, which is how check-out
        // finds it.
        QCOMPARE(aKeyOf(staff), num);
        WorkSpan span;
        QCOMPARE(CheckOut(Store(), staff, at(out), &span), CheckOutResult::Closed);
        QCOMPARE(span.minutes, minutes);
        QCOMPARE(aKeyOf(staff), -1);
        const QVariantList r = row(num);
        // GMonth is the two-digit year followed by the month: "2026-03-02" gives "26" and "03", so
        // "2603".
        QCOMPARE(r.mid(0, 6), (QVariantList{"0001", gdate, gweek, gdate.mid(2, 2) + gdate.mid(5, 2), in, out}));
        QCOMPARE(r[6].toDouble(), double(minutes));
        QCOMPARE(r[7].toDouble(), hours);
    }

    void refusalsLeaveTheStoreAsItWas()
    {
        const qint64 staff = AddStaff("김");
        try {
            CheckOut(Store(), staff, at("2026-03-02 18:00:00"));
            QFAIL("checked out without a check-in");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), NotCheckedInMessage);
        }
        // This check-in succeeds and stays open, so the two refusals that follow meet a member who
        // is in.
        const qint64 num = CheckIn(Store(), staff, at("2026-03-02 09:00:00"));
        try {
            CheckIn(Store(), staff, at("2026-03-02 10:00:00"));
            QFAIL("checked in twice");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), AlreadyCheckedInMessage);
        }
        try {
            CheckOut(Store(), staff, at("2026-03-02 08:59:00"));
            QFAIL("checked out before the check-in");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), OutBeforeInMessage);
        }
        // After the refusals there is still one row, aKey still points to it and its OutTime is
        // empty: a refused call must write nothing.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Worktime").toInt(), 1);
        QCOMPARE(aKeyOf(staff), num);
        QVERIFY(row(num)[5].toString().isEmpty());
        try {
            // No member has this number, since the fresh store holds a single one.
            CheckIn(Store(), staff + 100, at("2026-03-02 10:00:00"));
            QFAIL("a member who is gone checked in");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), StaffGoneMessage);
        }
    }

    // An aKey that names no open row of the member checks the member out
    // without touching any row; a 0 aKey counts as checked out.
    void unknownInTime_data()
    {
        // Each row is an SQL statement that breaks the link between the member and the open row in
        // its own way. The names :own, :other and :staff are filled in by the test.
        QTest::addColumn<QString>("damage");
        QTest::newRow("row gone") << "DELETE FROM Worktime WHERE Num = :own";
        // Here aKey leads to a row that exists and is open but carries someone else's check-in;
        // closing it would record hours for the wrong person.
        QTest::newRow("another member's row") << "UPDATE Damdang1 SET aKey = :other WHERE Num = :staff";
        QTest::newRow("row already closed")
            << "UPDATE Worktime SET OutTime = '2026-03-02 12:00:00' WHERE Num = :own";
        // The row is the member's own and open, but its start cannot be read as a moment, so no
        // span can be worked out.
        QTest::newRow("unreadable start") << "UPDATE Worktime SET InTime = '2026-03-02 9시' WHERE Num = :own";
    }
    void unknownInTime()
    {
        QFETCH(QString, damage);
        const qint64 staff = AddStaff("김"), other = AddStaff("이");
        const qint64 own = CheckIn(Store(), staff, at("2026-03-02 09:00:00"));
        const qint64 otherRow = CheckIn(Store(), other, at("2026-03-02 09:30:00"));
        QSqlQuery q(Store());
        QVERIFY(q.prepare(damage));
        // A statement uses only some of the three names, so just those found in its text are
        // bound.
        for (const auto &[name, value] :
             {std::pair<QString, qint64>{":own", own}, {":other", otherRow}, {":staff", staff}})
            if (damage.contains(name))
                q.bindValue(name, value);
        QVERIFY(q.exec());
        // Taken after the damage and before the check-out, so that any difference later comes from
        // CheckOut alone.
        const QVariantList before = row(otherRow);
        QCOMPARE(CheckOut(Store(), staff, at("2026-03-02 18:00:00")), CheckOutResult::InTimeUnknown);
        QCOMPARE(aKeyOf(staff), -1);
        QCOMPARE(row(otherRow), before);
        // No row may receive a work time, neither the member's own nor the other's.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Worktime WHERE WorkTime IS NOT NULL").toInt(), 0);

        // Had 0 been taken for an open row, this check-in would be refused as a second one.
        Exec(Store(), "UPDATE Damdang1 SET aKey = 0 WHERE Num = ?", {staff});
        QVERIFY(CheckIn(Store(), staff, at("2026-03-03 09:00:00")) > 0);
    }

    void manualMoment_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // An empty refusal means the entry must be accepted; otherwise it is the exact message
        // expected.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("good") << "2026-03-02"
                              << "09:05"
                              << "";
        QTest::newRow("last minute") << "2026-03-02"
                                     << "23:59"
                                     << "";
        QTest::newRow("hour 24") << "2026-03-02"
                                 << "24:00" << BadTimeMessage;
        QTest::newRow("minute 75") << "2026-03-02"
                                   << "12:75" << BadTimeMessage;
        // Only the separator is there, with spaces where the digits belong.
        QTest::newRow("blank") << "2026-03-02"
                               << "  :  " << BadTimeMessage;
        QTest::newRow("empty") << "2026-03-02"
                               << "" << BadTimeMessage;
        // The shape is right but February has no 30th, so the calendar has to be checked and not
        // just the format.
        QTest::newRow("no such day") << "2026-02-30"
                                     << "09:00" << BadDateMessage;
        QTest::newRow("no date") << "    -  -  "
                                 << "09:00" << BadDateMessage;
    }
    void manualMoment()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, refusal);
        try {
            const QDateTime moment = ManualMoment(date, time);
            // An entry accepted although a refusal was expected fails here; one refused although
            // it is good fails in the catch, where the message differs from the empty text.
            QVERIFY(refusal.isEmpty());
            // Hand entry has no seconds, so the moment falls on the full minute: "09:05" becomes
            // 09:05:00.
            QCOMPARE(moment.toString(MomentFormat), date + " " + time + ":00");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), refusal);
        }
    }
};

QTEST_GUILESS_MAIN(TstAttendance)
#include "tst_attendance.moc"
