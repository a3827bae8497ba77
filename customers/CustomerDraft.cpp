#include "customers/CustomerDraft.h"

#include "customers/ThisYearDate.h"
#include "foundation/DateText.h"
#include "foundation/Records.h"
#include "foundation/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra {

namespace {
const QString NumField = QStringLiteral("Num");
}

std::optional<QVariantMap> LoadCustomer(QSqlDatabase db, qint64 num)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT * FROM Gomast WHERE Num = ?"), {num});
    if (!q.next())
        return std::nullopt;
    QVariantMap draft;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        draft.insert(rec.fieldName(i), rec.value(i));
    return draft;
}

qint64 SaveCustomer(QSqlDatabase db, QVariantMap &draft)
{
    QVariantMap values = draft;
    const qint64 num = values.take(NumField).toLongLong();
    Transaction tx(db);
    if (num > 0)
        UpdateRecord(db, QStringLiteral("Gomast"), num, values);
    else
        draft.insert(NumField, InsertRecord(db, QStringLiteral("Gomast"), values));
    tx.commit();
    return draft.value(NumField).toLongLong();
}

std::optional<QString> TypedDateThisYear(const QString &date, const QString &calendar)
{
    if (!IsDateText(date))
        return std::nullopt;
    return ThisYearDate(date.trimmed(), calendar);
}

int KoreanAge(const QString &birthday, int currentYear)
{
    return currentYear - birthday.trimmed().left(4).toInt() + 1;
}

} // namespace kivotra
