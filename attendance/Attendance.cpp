#include "attendance/Attendance.h"

#include "attendance/Staff.h"
#include "calendar/DTCalc.h"
#include "foundation/OperationError.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "text/DateText.h"

#include <QRegularExpression>

namespace kivotra {

namespace {

// The member's code and attendance state; InputRefused when the member is gone.
struct StaffState {
    QString code;
    qint64 aKey = -1;
};

StaffState staffState(QSqlDatabase db, qint64 staffNum)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Code, aKey FROM Damdang1 WHERE Num = ?"), {staffNum});
    if (!q.next())
        throw InputRefused(StaffGoneMessage);
    // A NULL aKey is read as 0, so IsCheckedIn judges it like a stored 0.
    return {q.value(0).toString(), q.value(1).isNull() ? 0 : q.value(1).toLongLong()};
}

void setAKey(QSqlDatabase db, qint64 staffNum, qint64 aKey)
{
    UpdateRecord(db, QStringLiteral("Damdang1"), staffNum, {{QStringLiteral("aKey"), aKey}});
}

} // namespace

WorkSpan WorkSpanBetween(const QDateTime &in, const QDateTime &out)
{
    TDTCalc calc;
    calc.setStartTime(in);
    calc.setEndTime(out);
    const qint64 minutes = calc.TotalMinutes();
    // Divided by 60.0 to keep the fraction: 510 minutes give 8.5 hours, where an integer division
    // would give 8.
    return {minutes, minutes / 60.0};
}

qint64 CheckIn(QSqlDatabase db, qint64 staffNum, const QDateTime &at)
{
    Transaction transaction(db);
    const StaffState staff = staffState(db, staffNum);
    if (IsCheckedIn(staff.aKey))
        throw InputRefused(AlreadyCheckedInMessage);
    const QDate day = at.date();
    // Date, weekday and month all come from the one moment: a check-in in March 2024 gets GMonth
    // 2403. The row goes in first because aKey needs its number.
    const qint64 row = InsertRecord(db, QStringLiteral("Worktime"),
                                    {{QStringLiteral("Code"), staff.code},
                                     {QStringLiteral("Gdate"), FormatIsoDate(day)},
                                     {QStringLiteral("Gweek"), KoreanWeekdayName(day)},
                                     {QStringLiteral("GMonth"), day.toString(QStringLiteral("yyMM"))},
                                     {QStringLiteral("InTime"), at.toString(MomentFormat)}});
    setAKey(db, staffNum, row);
    transaction.commit();
    return row;
}

CheckOutResult CheckOut(QSqlDatabase db, qint64 staffNum, const QDateTime &at, WorkSpan *span)
{
    Transaction transaction(db);
    const StaffState staff = staffState(db, staffNum);
    if (!IsCheckedIn(staff.aKey))
        throw InputRefused(NotCheckedInMessage);
    // Only the member's own row that is still open may be closed; a key that
    // points anywhere else, or a start that cannot be read, gives no work time.
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT InTime FROM Worktime WHERE Num = ? AND Code = ? "
                                      "AND (OutTime IS NULL OR OutTime = '')"),
                       {staff.aKey, staff.code});
    // A missing row, an empty InTime and a text in another format all end as an invalid QDateTime,
    // and the member is then checked out without a change to Worktime.
    const QDateTime in =
        q.next() ? QDateTime::fromString(q.value(0).toString().trimmed(), MomentFormat) : QDateTime();
    CheckOutResult result = CheckOutResult::InTimeUnknown;
    if (in.isValid()) {
        // An equal moment is allowed and gives 0 minutes.
        if (at < in)
            throw InputRefused(OutBeforeInMessage);
        const WorkSpan work = WorkSpanBetween(in, at);
        UpdateRecord(db, QStringLiteral("Worktime"), staff.aKey,
                     {{QStringLiteral("OutTime"), at.toString(MomentFormat)},
                      {QStringLiteral("WorkTime"), double(work.minutes)},
                      {QStringLiteral("Workhour"), work.hours}});
        if (span)
            *span = work;
        result = CheckOutResult::Closed;
    }
    // Reset even when no row was closed; otherwise a member with an unusable key would stay
    // checked in.
    setAKey(db, staffNum, -1);
    transaction.commit();
    return result;
}

QDateTime ManualMoment(const QString &dateText, const QString &timeText)
{
    if (!IsDateText(dateText))
        throw InputRefused(BadDateMessage);
    // Two digits are required on both sides: 09:05 passes, 9:05 and 24:00 do not.
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch m = pattern.match(timeText.trimmed());
    if (!m.hasMatch())
        throw InputRefused(BadTimeMessage);
    return QDateTime(QDate::fromString(dateText, QString::fromLatin1(IsoDateFormat)),
                     QTime(m.captured(1).toInt(), m.captured(2).toInt()));
}

} // namespace kivotra
