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

// What to do when a new customer's number was registered at another counter
// after the draft was made: refuse (a card's number), or take the next free
// number of the same width (a number the program handed out).
enum class TakenNumber { Refuse, TakeNext };

// Refusal of a new customer whose number is taken.
inline const QString NumberTakenMessage = QStringLiteral("이미 있는 번호입니다.\r\r다른 번호를 입력하세요");

// Told when a new customer got the next free number instead of the one shown.
QString NumberReplacedMessage(const QString &shown, const QString &stored);

// Stores the draft in one transaction: a draft without a Num is inserted and
// gets the new Num (and, by `taken`, maybe another number), any other one
// updates its row with what differs from `stored`, the values the draft was
// made from: another counter's changes to the other fields stay, and a total
// the operator changed moves by the difference, keeping the sales made
// meanwhile. Texts are cut to their field's size. Returns the Num; throws
// InputRefused (NumberTakenMessage, CustomerGoneMessage) and StoreError.
qint64 SaveCustomer(QSqlDatabase db, QVariantMap &draft, const QVariantMap &stored,
                    TakenNumber taken = TakenNumber::Refuse);

// This year's solar date of a birthday or anniversary as typed in the form,
// with its "양"/"음" calendar text: nothing unless the text is a complete
// date and the conversion succeeds.
std::optional<QString> TypedDateThisYear(const QString &date, const QString &calendar);

// The age counted the Korean way, 1 in the year of birth, for a complete date.
int KoreanAge(const QString &birthday, int currentYear);

} // namespace kivotra
