#pragma once

#include "foundation/LongOperation.h"
#include "foundation/OperationError.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The cash book (table Account): entries under account codes with a running
// balance. Janpay of an entry is the balance after it, taking every entry in
// GDate order and within a date in Num order, from 0. Every operation here is
// one transaction that leaves that invariant true, or changes nothing.

struct CashEntry {
    qint64 Num = 0; // 0 for an entry not stored yet
    QString GDate;  // YYYY-MM-DD
    QString GaejungCode;
    QString GaejungName;
    QString InOutText;
    double Inpay = 0;
    double Outpay = 0;
};

// A request the cash book refuses; message() is for the operator. Store
// failures come as StoreError.
class CashBookError : public InputRefused {
public:
    using InputRefused::InputRefused;
};

inline const QString BadEntryDateMessage = QStringLiteral("날짜를 정확히 입력하세요.");
inline const QString BadPeriodMessage = QStringLiteral("기간을 정확히 선택하세요");

// The code and name of the carry-forward entry a period delete writes.
inline const QString CarryForwardCode = QStringLiteral("0000");
inline const QString CarryForwardName = QStringLiteral("자료삭제");

// How many entries one step of RecomputeBalances rewrites, about: a date is
// never split between steps.
constexpr int RecomputeStep = 10000;

// Every balance of the book, in one transaction, a step of whole dates at a
// time; report hears after each step how many entries of how many are done
// (nothing for an empty book).
void RecomputeBalances(QSqlDatabase db, const ProgressReport &report = {}, int step = RecomputeStep);
// The statement that sets the balances from the entry at (date, Num) on, in
// book order, starting from a base balance. Its four values are bound as
// base, date, date, Num.
QString RecomputeSql();

// Stores a new entry with its balance and the balances after it; returns its
// Num. A date that is not a date: CashBookError before anything is written.
qint64 AddEntry(QSqlDatabase db, const CashEntry &entry);
// The stored entry; false when it is gone.
bool LoadEntry(QSqlDatabase db, qint64 num, CashEntry &entry);
// Rewrites the entry (found by its Num) and the balances it moves. False
// when it is gone (deleted meanwhile): nothing is written.
bool UpdateEntry(QSqlDatabase db, const CashEntry &entry);
// False when it is gone.
bool DeleteEntry(QSqlDatabase db, qint64 num);

// Deletes every entry dated from..to and appends one carry-forward entry with
// their income and expense sums, dated the earlier of the period's last day
// and today: every entry after the period keeps its balance, and every entry
// made afterwards for today or a later day counts the carried sums. Both
// dates must be dates and from <= to: CashBookError(BadPeriodMessage).
// Returns the carry-forward entry's Num.
qint64 DeletePeriod(QSqlDatabase db, const QString &from, const QString &to);

struct PeriodTotals {
    double income = 0;
    double expense = 0;
    double difference() const { return income - expense; }
};
PeriodTotals TotalsOf(QSqlDatabase db, const QString &from, const QString &to);

// The list of the cash-book window for a period, in book order, with the
// window's column titles; Num first.
QString EntryListSql();

// Monday and Sunday of the date's week.
QString WeekStart(const QDate &day);
QString WeekEnd(const QDate &day);

} // namespace kivotra
