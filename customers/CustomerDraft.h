#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kivotra {

// The customer form works on a draft: the Gomast fields by name, with "Num"
// once the customer is stored. Nothing reaches the store before it is saved.

// The stored customer with this Num, every field included.
std::optional<QVariantMap> LoadCustomer(QSqlDatabase db, qint64 num);

// Stores the draft in one transaction: a draft without a Num is inserted and
// gets the new Num, any other one updates its row. Texts are cut to their
// field's size. Returns the Num; throws StoreError.
qint64 SaveCustomer(QSqlDatabase db, QVariantMap &draft);

// This year's solar date of a birthday or anniversary as typed in the form,
// with its "양"/"음" calendar text: nothing unless the text is a complete
// date and the conversion succeeds.
std::optional<QString> TypedDateThisYear(const QString &date, const QString &calendar);

// The age counted the Korean way, 1 in the year of birth, for a complete date.
int KoreanAge(const QString &birthday, int currentYear);

} // namespace kivotra
