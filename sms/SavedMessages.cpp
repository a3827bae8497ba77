#include "sms/SavedMessages.h"

#include "store/Records.h"
#include "store/Transaction.h"

namespace kivotra {

QList<SavedMessage> ListSavedMessages(QSqlDatabase db, int category)
{
    // Only 0 drops the filter; -1 is bound like any category and finds just the rows whose Gubun
    // is -1.
    QSqlQuery q = category == 0
        ? Exec(db, QStringLiteral("SELECT Num, aText FROM Emoticon ORDER BY Num"))
        : Exec(db, QStringLiteral("SELECT Num, aText FROM Emoticon WHERE Gubun = ? ORDER BY Num"), {category});
    QList<SavedMessage> list;
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

void SaveMessage(QSqlDatabase db, int category, const QString &text)
{
    Transaction t(db);
    InsertRecord(db, QStringLiteral("Emoticon"),
                 {{QStringLiteral("Gubun"), category}, {QStringLiteral("aText"), text}});
    t.commit();
}

void DeleteSavedMessage(QSqlDatabase db, qint64 num)
{
    Transaction t(db);
    Exec(db, QStringLiteral("DELETE FROM Emoticon WHERE Num = ?"), {num});
    t.commit();
}

} // namespace kivotra
