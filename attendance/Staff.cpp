/*
 * Reads, stores and deletes the rows of the staff register and hands out staff codes. A window
 * loads a StaffMember, has it edited and passes it back to SaveStaff, which tells a new member
 * from an existing one by Num alone. Attendance rows are found by the member's code, so the code
 * is written at the insert only and a deletion goes through it.
 */
#include "attendance/Staff.h"

#include "foundation/OperationError.h"
#include "store/Records.h"
#include "store/Transaction.h"

namespace kivotra {

QString NextStaffCode(QSqlDatabase db)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Code FROM Damdang1 ORDER BY Num DESC LIMIT 1"));
    // Text that is no number reads as 0, so like an empty register it leads to "0001"; "0041"
    // leads to "0042".
    const int last = q.next() ? q.value(0).toString().trimmed().toInt() : 0;
    if (last >= 9999)
        throw InputRefused(StaffCodesFullMessage);
    return QStringLiteral("%1").arg(last + 1, 4, 10, QLatin1Char('0'));
}

QString StaffCodeMovedMessage(const QString &shown, const QString &stored)
{
    return QStringLiteral(
               "사원코드 %1은(는) 다른 곳에서 먼저 등록되었습니다.\r\r새 사원은 %2 번으로 등록되었습니다.")
        .arg(shown, stored);
}

bool LoadStaff(QSqlDatabase db, qint64 num, StaffMember &member)
{
    QSqlQuery q = Exec(
        db, QStringLiteral("SELECT Code, dName, Tel, Hp, Addr1, Addr2, aKey FROM Damdang1 WHERE Num = ?"), {num});
    if (!q.next())
        return false;
    member = {num,
              q.value(0).toString(),
              q.value(1).toString(),
              q.value(2).toString(),
              q.value(3).toString(),
              q.value(4).toString(),
              q.value(5).toString(),
              q.value(6).isNull() ? 0 : q.value(6).toLongLong()};
    return true;
}

void SaveStaff(QSqlDatabase db, StaffMember &member)
{
    // Code and aKey stay out of this map, so an update cannot overwrite a check-in made while the
    // dialog was open.
    QVariantMap values = {{QStringLiteral("dName"), member.dName},
                          {QStringLiteral("Tel"), member.Tel},
                          {QStringLiteral("Hp"), member.Hp},
                          {QStringLiteral("Addr1"), member.Addr1},
                          {QStringLiteral("Addr2"), member.Addr2}};
    Transaction transaction(db);
    if (member.Num != 0) {
        UpdateRecord(db, QStringLiteral("Damdang1"), member.Num, values);
        transaction.commit();
        return;
    }
    // No other counter may take the code between the check and the insert.
    transaction.lockTable(QStringLiteral("Damdang1"));
    QString code = member.Code;
    if (code.isEmpty() || Exec(db, QStringLiteral("SELECT 1 FROM Damdang1 WHERE Code = ?"), {code}).next())
        code = NextStaffCode(db);
    values.insert(QStringLiteral("Code"), code);
    values.insert(QStringLiteral("aKey"), -1);
    const qint64 num = InsertRecord(db, QStringLiteral("Damdang1"), values);
    transaction.commit();
    // The caller's member changes only after the commit; an exception before it leaves Num at 0,
    // so the draft still counts as new.
    member.Num = num;
    member.Code = code;
    member.aKey = -1;
}

void DeleteStaff(QSqlDatabase db, qint64 num)
{
    Transaction transaction(db);
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Code FROM Damdang1 WHERE Num = ?"), {num});
    // The code must be read before the member's row goes, as the Worktime rows are deleted by it.
    // With no such member nothing is deleted.
    if (q.next()) {
        Exec(db, QStringLiteral("DELETE FROM Worktime WHERE Code = ?"), {q.value(0).toString()});
        Exec(db, QStringLiteral("DELETE FROM Damdang1 WHERE Num = ?"), {num});
    }
    transaction.commit();
}

} // namespace kivotra
