#include "cashbook/CashBook.h"

#include "foundation/Clock.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/DateText.h"

#include <QDate>

namespace kivotra {

namespace {

// Balances from the entry at (date, num) in book order to the end, starting
// from the balance of the entry before it. One set-based statement: a
// running sum over GDate, Num, blank amounts counting as 0.
// Every write of the book locks it first: on a server, two counters would
// otherwise each sum the entries without the other's new one.
void recomputeFrom(QSqlDatabase db, const QString &date, qint64 num)
{
    // Both keys run downwards, so the single row returned is the last one before the place. Its
    // balance is taken as correct, since nothing earlier is looked at; with no such row the book
    // starts at 0.
    QSqlQuery before = Exec(db,
                            QStringLiteral("SELECT Janpay FROM Account WHERE GDate < ? OR (GDate = ? AND Num < ?) "
                                           "ORDER BY GDate DESC, Num DESC LIMIT 1"),
                            {date, date, num});
    const double base = before.next() ? before.value(0).toDouble() : 0;
    // Bound in the order of the placeholders. A base of 700 followed by entries of +200 and -50
    // stores 900 and 850.
    Exec(db, RecomputeSql(), {base, date, date, num});
}

void requireDate(const QString &date)
{
    if (!IsDateText(date))
        throw CashBookError(BadEntryDateMessage);
}

// Janpay is only a placeholder 0 here. Whoever writes these fields must call recomputeFrom before
// committing, or the entry keeps a balance of 0.
QVariantMap fields(const CashEntry &e)
{
    return {{QStringLiteral("GDate"), e.GDate},
            {QStringLiteral("GaejungCode"), e.GaejungCode},
            {QStringLiteral("GaejungName"), e.GaejungName},
            {QStringLiteral("InOutText"), e.InOutText},
            {QStringLiteral("Inpay"), e.Inpay},
            {QStringLiteral("Outpay"), e.Outpay},
            {QStringLiteral("Janpay"), 0.0}};
}

} // namespace

// Takes four values by position: starting balance, date, the same date again, num. The window sees
// only rows from that place on, the entry itself included, so everything earlier has to be in the
// starting balance.
QString RecomputeSql()
{
    return QStringLiteral("UPDATE Account SET Janpay = r.Bal FROM ("
                          "SELECT Num, ? + SUM(COALESCE(Inpay, 0) - COALESCE(Outpay, 0)) "
                          "OVER (ORDER BY GDate, Num ROWS UNBOUNDED PRECEDING) AS Bal "
                          "FROM Account WHERE GDate > ? OR (GDate = ? AND Num >= ?)) AS r "
                          "WHERE Account.Num = r.Num");
}

void RecomputeBalances(QSqlDatabase db, const ProgressReport &report, int step)
{
    Transaction transaction(db);
    transaction.lockTable(QStringLiteral("Account"));
    // Steps of whole dates, counted on the date index alone; each step is
    // one statement that starts from the balance the step before ended on.
    struct Step {
        QString first, last;
        int entries = 0;
    };
    QList<Step> steps;
    int total = 0;
    QSqlQuery dates =
        Exec(db,
             QStringLiteral(
                 "SELECT GDate, COUNT(*) FROM Account WHERE GDate IS NOT NULL GROUP BY GDate ORDER BY GDate"));
    while (dates.next()) {
        if (steps.isEmpty() || steps.last().entries >= step)
            steps.append({dates.value(0).toString(), {}, 0});
        steps.last().last = dates.value(0).toString();
        steps.last().entries += dates.value(1).toInt();
        total += dates.value(1).toInt();
    }
    dates.finish();
    double balance = 0;
    int done = 0;
    for (const Step &s : steps) {
        Exec(db,
             QStringLiteral("UPDATE Account SET Janpay = r.Bal FROM ("
                            "SELECT Num, ? + SUM(COALESCE(Inpay, 0) - COALESCE(Outpay, 0)) "
                            "OVER (ORDER BY GDate, Num ROWS UNBOUNDED PRECEDING) AS Bal "
                            "FROM Account WHERE GDate >= ? AND GDate <= ?) AS r "
                            "WHERE Account.Num = r.Num"),
             {balance, s.first, s.last});
        QSqlQuery last = Exec(
            db, QStringLiteral("SELECT Janpay FROM Account WHERE GDate = ? ORDER BY Num DESC LIMIT 1"), {s.last});
        balance = last.next() ? last.value(0).toDouble() : balance;
        done += s.entries;
        if (report)
            report(done, total);
    }
    transaction.commit();
}

qint64 AddEntry(QSqlDatabase db, const CashEntry &entry)
{
    requireDate(entry.GDate);
    Transaction transaction(db);
    transaction.lockTable(QStringLiteral("Account"));
    const qint64 num = InsertRecord(db, QStringLiteral("Account"), fields(entry));
    // An entry with an earlier date lands in the middle of the book and shifts every balance after
    // it.
    recomputeFrom(db, entry.GDate, num);
    transaction.commit();
    return num;
}

bool LoadEntry(QSqlDatabase db, qint64 num, CashEntry &entry)
{
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay "
                                      "FROM Account WHERE Num = ?"),
                       {num});
    if (!q.next())
        return false;
    entry = {num,
             q.value(0).toString(),
             q.value(1).toString(),
             q.value(2).toString(),
             q.value(3).toString(),
             q.value(4).toDouble(),
             q.value(5).toDouble()};
    return true;
}

bool UpdateEntry(QSqlDatabase db, const CashEntry &entry)
{
    requireDate(entry.GDate);
    Transaction transaction(db);
    transaction.lockTable(QStringLiteral("Account"));
    // Read before the update overwrites it: moving an entry from the 3rd to the 10th changes
    // balances from the 3rd on, which the new date alone wouldn't tell.
    QSqlQuery old = Exec(db, QStringLiteral("SELECT GDate FROM Account WHERE Num = ?"), {entry.Num});
    if (!old.next())
        return false;
    const QString oldDate = old.value(0).toString();
    UpdateRecord(db, QStringLiteral("Account"), entry.Num, fields(entry));
    // Everything from the earlier of its old and new places moves.
    recomputeFrom(db, qMin(oldDate, entry.GDate), 0);
    transaction.commit();
    return true;
}

bool DeleteEntry(QSqlDatabase db, qint64 num)
{
    Transaction transaction(db);
    transaction.lockTable(QStringLiteral("Account"));
    QSqlQuery old = Exec(db, QStringLiteral("SELECT GDate FROM Account WHERE Num = ?"), {num});
    if (!old.next())
        return false;
    const QString date = old.value(0).toString();
    Exec(db, QStringLiteral("DELETE FROM Account WHERE Num = ?"), {num});
    // The row is gone, but its date and number still mark the place where the following balances
    // change.
    recomputeFrom(db, date, num);
    transaction.commit();
    return true;
}

qint64 DeletePeriod(QSqlDatabase db, const QString &from, const QString &to)
{
    if (!IsDateText(from) || !IsDateText(to) || from > to)
        throw CashBookError(BadPeriodMessage);
    Transaction transaction(db);
    transaction.lockTable(QStringLiteral("Account"));
    const PeriodTotals sums = TotalsOf(db, from, to);
    Exec(db, QStringLiteral("DELETE FROM Account WHERE GDate >= ? AND GDate <= ?"), {from, to});
    CashEntry carry;
    // Dated the period's last day, so that the entries after the period keep
    // their balances, but never after today: an entry made later for a day
    // up to the end of a period running on past today would sort before it
    // and leave the carried sums out of its balance.
    carry.GDate = qMin(to, FormatIsoDate(Clock::today()));
    carry.GaejungCode = CarryForwardCode;
    carry.GaejungName = CarryForwardName;
    carry.InOutText = from + QLatin1Char('~') + to;
    carry.Inpay = sums.income;
    carry.Outpay = sums.expense;
    const qint64 num = InsertRecord(db, QStringLiteral("Account"), fields(carry));
    recomputeFrom(db, qMin(from, carry.GDate), 0);
    transaction.commit();
    return num;
}

PeriodTotals TotalsOf(QSqlDatabase db, const QString &from, const QString &to)
{
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT SUM(COALESCE(Inpay, 0)), SUM(COALESCE(Outpay, 0)) FROM Account "
                                      "WHERE GDate >= ? AND GDate <= ?"),
                       {from, to});
    PeriodTotals t;
    if (q.next()) {
        t.income = q.value(0).toDouble();
        t.expense = q.value(1).toDouble();
    }
    return t;
}

QString EntryListSql()
{
    return QStringLiteral("SELECT Num, GDate AS \"월일\", GaejungCode AS \"코드\", GaejungName AS \"계정명\", "
                          "InOutText AS \"출납 내용\", Inpay AS \"수입 금액\", Outpay AS \"지출 금액\", "
                          "Janpay AS \"잔 액\" FROM Account WHERE GDate >= ? AND GDate <= ? ORDER BY GDate, Num");
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 3 - 1 = 2 days and
// a Monday stays.
QString WeekStart(const QDate &day)
{
    return FormatIsoDate(day.addDays(1 - day.dayOfWeek()));
}

// The Sunday of the same week: a Wednesday moves on by 7 - 3 = 4 days.
QString WeekEnd(const QDate &day)
{
    return FormatIsoDate(day.addDays(7 - day.dayOfWeek()));
}

} // namespace kivotra
