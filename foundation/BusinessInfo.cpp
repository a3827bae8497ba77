/*
 * Reads and writes the business's own details, kept as one row of the "User" table. Num ties the
 * two functions together: loading fills it with the row's key, and saving uses it to choose
 * between insert and update.
 */
#include "foundation/BusinessInfo.h"

#include "foundation/Records.h"
#include "foundation/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra {

BusinessInfo LoadBusinessInfo(QSqlDatabase db)
{
    // The lowest Num wins if there are several rows; an empty table gives a default record.
    QSqlQuery q = Exec(db, QStringLiteral("SELECT * FROM \"User\" ORDER BY Num LIMIT 1"));
    BusinessInfo b;
    if (!q.next())
        return b;
    const QSqlRecord r = q.record();
    // A NULL column becomes an empty string.
    auto text = [&](const char *f) { return r.value(QLatin1String(f)).toString(); };
    b.Num = r.value(QStringLiteral("Num")).toLongLong();
    b.Sangho = text("Sangho");
    b.SaNo = text("SaNo");
    b.Uptae = text("Uptae");
    b.Jongmok = text("Jongmok");
    b.Name = text("Name");
    b.Post = text("Post");
    b.Juso1 = text("Juso1");
    b.Juso2 = text("Juso2");
    b.Juso = text("Juso");
    b.Tel = text("Tel");
    b.Fax = text("Fax");
    return b;
}

// Num 0 means not stored yet. The insert writes the new key back into b, so saving the same object
// again updates that row instead of adding a second.
void SaveBusinessInfo(QSqlDatabase db, BusinessInfo &b)
{
    const QVariantMap values{{"Sangho", b.Sangho}, {"SaNo", b.SaNo},   {"Uptae", b.Uptae},
                             {"Jongmok", b.Jongmok}, {"Name", b.Name}, {"Post", b.Post},
                             {"Juso1", b.Juso1},   {"Juso2", b.Juso2}, {"Juso", b.Juso},
                             {"Tel", b.Tel},       {"Fax", b.Fax}};
    Transaction tx(db);
    if (b.Num == 0)
        b.Num = InsertRecord(db, QStringLiteral("User"), values);
    else
        UpdateRecord(db, QStringLiteral("User"), b.Num, values);
    tx.commit();
}

} // namespace kivotra
