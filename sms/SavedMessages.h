#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The saved messages of the bulk SMS window (table Emoticon), by category:
// the item index of the category box, 0 being "전체" (all).
struct SavedMessage {
    qint64 Num = 0;
    QString Text;
};

// Category 0 lists every message; any other index (-1 included) its own.
QList<SavedMessage> ListSavedMessages(QSqlDatabase db, int category);
// Each is one transaction; StoreError on failure.
void SaveMessage(QSqlDatabase db, int category, const QString &text);
void DeleteSavedMessage(QSqlDatabase db, qint64 num);

} // namespace kivotra
