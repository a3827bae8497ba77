#pragma once

#include <QDateTime>
#include <QString>

namespace kivotra::test {

// A moment written as the attendance rows write it, "2026-03-02 09:00:00".
QDateTime at(const QString &moment);

// A staff member registered on the open store under the next free code, as
// the staff register window adds one; gives the member's number.
qint64 AddStaff(const QString &name);

// The attendance row the member is checked in on; -1 when none is open.
qint64 aKeyOf(qint64 staff);

} // namespace kivotra::test
