#include "support/StaffMembers.h"

#include "attendance/Attendance.h"
#include "attendance/Staff.h"
#include "store/CreateDB.h"
#include "support/StoreQuery.h"

namespace kivotra::test {

QDateTime at(const QString &moment)
{
    return QDateTime::fromString(moment, MomentFormat);
}

qint64 AddStaff(const QString &name)
{
    StaffMember m;
    m.Code = NextStaffCode(Store());
    m.dName = name;
    SaveStaff(Store(), m);
    return m.Num;
}

qint64 aKeyOf(qint64 staff)
{
    return scalar("SELECT aKey FROM Damdang1 WHERE Num = ?", {staff}).toLongLong();
}

} // namespace kivotra::test
