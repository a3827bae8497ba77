/*
 * Walks the customer table once in Num order, derives new values from each row's stored dates, and
 * writes back just the rows that differ. The derivation is kept apart from the SQL: a row goes in,
 * and new values or nothing come out. Reading and writing share one transaction, so an exception
 * on the way leaves before the commit.
 */
#include "calendar/BirthdayRecompute.h"

#include "calendar/ThisYearDate.h"
#include "foundation/Clock.h"
#include "store/Records.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kivotra {

namespace {

// What an empty date box stores, besides nothing at all.
bool isEmptyDate(const QString &text)
{
    // A blank box must be caught here, or its four spaces would fail as a year and drop the whole
    // row, anniversary included.
    return text.isEmpty() || text == QLatin1String("    -  -") || text == QLatin1String("    -  -  ");
}

bool isCalendarFlag(const QString &flag)
{
    return flag == QStringLiteral("음") || flag == QStringLiteral("양");
}

struct Row {
    QString birthDay, bEm, marryDay, mEm;
    QVariant yBirthDay, yMarryDay, nai; // as stored, NULL included
};

struct NewValues {
    QVariant yBirthDay, yMarryDay, nai;
};

// The row's new values, or nothing when its birthday's year is not a number.
std::optional<NewValues> recomputed(const Row &row, int year)
{
    // Starting from the stored values keeps whatever is not recomputed below.
    NewValues v{row.yBirthDay, row.yMarryDay, row.nai};
    if (!isEmptyDate(row.birthDay)) {
        if (isCalendarFlag(row.bEm)) {
            if (const auto date = ThisYearDate(row.birthDay, row.bEm))
                v.yBirthDay = *date;
        }
        bool ok = false;
        const int birthYear = row.birthDay.left(4).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // The birth year itself counts as 1: born 1990, in 2024 the age is 2024 - 1990 + 1 = 35.
        v.nai = year - birthYear + 1;
    }
    if (!isEmptyDate(row.marryDay) && isCalendarFlag(row.mEm)) {
        if (const auto date = ThisYearDate(row.marryDay, row.mEm))
            v.yMarryDay = *date;
    }
    return v;
}

bool sameText(const QVariant &a, const QVariant &b)
{
    // NULL and empty text differ here, while the number 35 equals a stored text 35.
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

} // namespace

void RecomputeBirthdays(QSqlDatabase db, const std::function<void(int, int)> &progress)
{
    Transaction tx(db);
    QSqlQuery count = Exec(db, QStringLiteral("SELECT COUNT(*) FROM Gomast"));
    const int total = count.next() ? count.value(0).toInt() : 0;
    count.finish();

    QSqlQuery rows(db);
    // This comes before exec because the cursor stays open while the updates run on the same
    // connection.
    sql::ReadBesideOtherStatements(rows, db);
    if (!rows.exec(QStringLiteral("SELECT Num, BirthDay, BEm, YbirthDay, MarryDay, MEm, YMarryDay, Nai "
                                  "FROM Gomast ORDER BY Num")))
        throw StoreError(rows.lastError());
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE Gomast SET YbirthDay = ?, YMarryDay = ?, Nai = ? WHERE Num = ?")))
        throw StoreError(update.lastError());

    const int year = Clock::today().year();
    int done = 0;
    while (rows.next()) {
        // The indexes follow the SELECT order, not the field order: the stored results, columns 3,
        // 6 and 7, go last.
        const Row row{rows.value(1).toString(),
                      rows.value(2).toString(),
                      rows.value(4).toString(),
                      rows.value(5).toString(),
                      rows.value(3),
                      rows.value(6),
                      rows.value(7)};
        const std::optional<NewValues> v = recomputed(row, year);
        if (v
            && !(sameText(v->yBirthDay, row.yBirthDay) && sameText(v->yMarryDay, row.yMarryDay)
                 && sameText(v->nai, row.nai))) {
            update.bindValue(0, v->yBirthDay);
            update.bindValue(1, v->yMarryDay);
            update.bindValue(2, v->nai);
            update.bindValue(3, rows.value(0));
            if (!update.exec())
                throw StoreError(update.lastError());
        }
        // Unchanged and skipped rows count too, so done keeps pace with total.
        if (progress)
            progress(++done, total);
    }
    rows.finish();
    tx.commit();
}

} // namespace kivotra
