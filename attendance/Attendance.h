#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// Check-in and check-out of staff members (tables Damdang1 and Worktime).
// A check-in appends a Worktime row and points the member's aKey at it; a
// check-out closes that row with the end time and the work time and sets aKey
// to -1. Each is one transaction.

inline const QString MomentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
inline const QString InTimeUnknownMessage =
    QStringLiteral("출근시간을 알 수가 없습니다.\r\r근무시간는 계산할 수 없고, 퇴근한 것으로 처리합니다.");
inline const QString AlreadyCheckedInMessage = QStringLiteral("이미 출근 처리된 사원입니다.");
inline const QString NotCheckedInMessage = QStringLiteral("출근 처리되지 않은 사원입니다.");
inline const QString StaffGoneMessage = QStringLiteral("사원 정보를 찾을 수 없습니다.");
inline const QString OutBeforeInMessage =
    QStringLiteral("퇴근시간이 출근시간보다 빠릅니다.\r\r시간을 다시 입력하세요.");
inline const QString BadDateMessage = QStringLiteral("날짜를 정확히 입력하세요.");
inline const QString BadTimeMessage = QStringLiteral("시간을 정확히 입력하세요. (00:00 ~ 23:59)");

// The work time of a span: whole minutes, and hours as minutes / 60.
struct WorkSpan {
    qint64 minutes = 0;
    double hours = 0;
};
WorkSpan WorkSpanBetween(const QDateTime &in, const QDateTime &out);

// Opens a row at the moment; the row's date, weekday and month are the
// moment's. Returns the row's Num. Throws InputRefused when the member is
// gone or already checked in, StoreError when the store fails.
qint64 CheckIn(QSqlDatabase db, qint64 staffNum, const QDateTime &at);

enum class CheckOutResult {
    Closed,        // the open row got its end and work time
    InTimeUnknown, // no readable open row of the member: checked out without work time
};
// Closes the member's open row at the moment (a row keeps its check-in date,
// so a shift past midnight stays on its first day). Throws InputRefused when
// the member is gone or not checked in, or when the moment is before the
// check-in (nothing changes then).
CheckOutResult CheckOut(QSqlDatabase db, qint64 staffNum, const QDateTime &at, WorkSpan *span = nullptr);

// A hand-entered moment: a date "YYYY-MM-DD" and a time "hh:mm" (hour
// 00-23, minute 00-59), seconds 00. Throws InputRefused otherwise.
QDateTime ManualMoment(const QString &dateText, const QString &timeText);

} // namespace kivotra
