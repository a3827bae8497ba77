/*
 * Loads, saves and dates the customer form's draft, a map of Gomast fields. LoadCustomer gives the
 * values that serve both as the draft and, kept unchanged, as the `stored` side of a later save.
 * SaveCustomer then inserts or updates inside one transaction, depending on whether the draft has
 * a Num.
 */
#include "customers/CustomerDraft.h"

#include "calendar/ThisYearDate.h"
#include "customers/CustomerRecords.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/DateText.h"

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
    // Keyed by the names the program writes: a server reports its columns
    // in lower case, and the form's values must meet the stored ones.
    const TableDef *gomast = FindTable(QStringLiteral("Gomast"));
    QVariantMap draft;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const FieldDef *field = gomast->field(rec.fieldName(i));
        // A column the schema does not know keeps the name the server reported.
        draft.insert(field ? field->name : rec.fieldName(i), rec.value(i));
    }
    return draft;
}

namespace {

void insertCustomer(QSqlDatabase db, Transaction &tx, QVariantMap &draft, TakenNumber taken)
{
    const QString gonoField = QStringLiteral("Gono");
    // No other counter may register the number between the check and the insert.
    tx.lockTable(QStringLiteral("Gomast"));
    const QString gono = draft.value(gonoField).toString();
    if (FindCustomerByGono(db, gono)) {
        if (taken == TakenNumber::Refuse)
            throw InputRefused(NumberTakenMessage);
        // The replacement keeps the width of the number shown: a five-character number asks for
        // the next one of five characters. The draft is changed too, so the caller can see which
        // number was stored.
        draft.insert(gonoField, NextCustomerNumber(db, int(gono.size())));
    }
    QVariantMap values = draft;
    values.remove(NumField);
    draft.insert(NumField, InsertRecord(db, QStringLiteral("Gomast"), values));
}

// Sorts the changed fields into two groups: ordinary ones are overwritten, totals are adjusted.
// Fields equal to their `stored` value are not written at all.
void updateCustomer(QSqlDatabase db, qint64 num, const QVariantMap &draft, const QVariantMap &stored)
{
    LockCustomer(db, num);
    QVariantMap changed;
    QHash<QString, double> totals;
    for (auto it = draft.cbegin(); it != draft.cend(); ++it) {
        const QVariant before = stored.value(it.key());
        if (it.key() == NumField || it.value() == before)
            continue;
        if (CustomerTotalFields.contains(it.key()))
            totals.insert(it.key(), it.value().toDouble() - before.toDouble());
        else
            changed.insert(it.key(), it.value());
    }
    UpdateRecord(db, QStringLiteral("Gomast"), num, changed);
    AdjustCustomerTotals(db, num, totals);
}

} // namespace

QString NumberReplacedMessage(const QString &shown, const QString &stored)
{
    return QStringLiteral(
               "고객번호 %1은(는) 다른 곳에서 먼저 등록되었습니다.\r\r새 고객은 %2 번으로 등록되었습니다.")
        .arg(shown, stored);
}

qint64 SaveCustomer(QSqlDatabase db, QVariantMap &draft, const QVariantMap &stored, TakenNumber taken)
{
    // A draft without a Num reads as 0 here and is therefore inserted.
    const qint64 num = draft.value(NumField).toLongLong();
    Transaction tx(db);
    if (num > 0)
        updateCustomer(db, num, draft, stored);
    else
        insertCustomer(db, tx, draft, taken);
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
    // Only the year counts, not the month or day: a birthday in 1990 gives 2024 - 1990 + 1 = 35
    // throughout 2024. The text must begin with a four-digit year, since anything that is not a
    // number counts as year 0.
    return currentYear - birthday.trimmed().left(4).toInt() + 1;
}

} // namespace kivotra
