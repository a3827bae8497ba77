#pragma once

#include "report/Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// The three printed attendance reports.
enum class AttendanceReportKind {
    Daily,    // "당일 출퇴근 기록부": every row of the reference day
    Personal, // "개인 출퇴근 기록부": one name's rows over the month back
    Monthly,  // "월간 근무시간 결산": hours per member over the month back
};

inline const QString NoAttendanceMessage = QStringLiteral("정보가 없습니다.");

// The month before a reference date: from the date one calendar month back
// plus a day, to the date ("2008-05-20" gives 2008-04-21 to 2008-05-20).
struct AttendancePeriod {
    QString from;
    QString to;
};
AttendancePeriod MonthBack(const QDate &reference);

// The report laid out, or nothing when it has no rows. name is the staff
// member's exact name (Personal only). Throws StoreError when the rows cannot
// be read, report::ReportError when they cannot be laid out.
std::optional<report::Document> AttendanceReport(QSqlDatabase db, AttendanceReportKind kind,
                                                 const QDate &reference, const QString &name = {});

} // namespace kivotra
