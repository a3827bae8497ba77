#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The shop's staff register (table Damdang1). Staff members are not program
// users; they only check in and out.

struct StaffMember {
    qint64 Num = 0;
    QString Code; // four digits, "0001" upward
    QString dName;
    QString Tel;
    QString Hp;
    QString Addr1;
    QString Addr2;
    qint64 aKey = -1; // the open Worktime row while checked in, else -1
};

inline const QString StaffCodesFullMessage = QStringLiteral("사원코드는 9999번까지만 등록할 수 있습니다.");

// Only a positive aKey names an open row; 0 or a blank is a state nothing
// should leave behind and counts as checked out.
inline bool IsCheckedIn(qint64 aKey)
{
    return aKey > 0;
}

// The code of the last member in Num order plus one, as four digits; "0001"
// for an empty register. Past "9999": InputRefused(StaffCodesFullMessage).
QString NextStaffCode(QSqlDatabase db);

// Told when a new member got the next code instead of the one shown.
QString StaffCodeMovedMessage(const QString &shown, const QString &stored);

// False when the member is gone.
bool LoadStaff(QSqlDatabase db, qint64 num, StaffMember &member);
// Appends a new member (Num 0, checked out) and sets Num, or updates the
// register fields of an existing one; aKey is the attendance's business. A
// new member's code is taken under the table's lock: the one proposed while
// it is still free, else the next one (another counter registered it
// meanwhile), and member.Code then says which. Throws StoreError, and
// InputRefused(StaffCodesFullMessage) when no code is left.
void SaveStaff(QSqlDatabase db, StaffMember &member);
// Deletes the member and every attendance row of the member's code, together.
void DeleteStaff(QSqlDatabase db, qint64 num);

} // namespace kivotra
