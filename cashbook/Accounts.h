#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The cash book's chart of accounts (table Gaejung). Entries copy an
// account's code and name, so changing or deleting an account leaves them.

struct Account {
    qint64 Num = 0;
    QString GaejungCode; // four digits
    QString GaejungName;
    QString InorOut; // "수입" or "지출"
};

inline const QString IncomeKind = QStringLiteral("수입");
inline const QString ExpenseKind = QStringLiteral("지출");
inline const QString AccountCodesFullMessage = QStringLiteral("계정코드는 9999번까지만 등록할 수 있습니다.");

// The code a new account gets: the highest numeric code + 1 as four digits,
// "0001" for the first. Past "9999": CashBookError(AccountCodesFullMessage).
QString NextAccountCode(QSqlDatabase db);

// Told when a new account got the next free code instead of the one shown.
QString AccountCodeMovedMessage(const QString &shown, const QString &stored);

// False when it is gone.
bool LoadAccount(QSqlDatabase db, qint64 num, Account &account);
// Appends when Num is 0 (and sets it), updates otherwise. A new account's
// code is taken under the table's lock: the one proposed while it is still
// free, else the next one (another counter registered it meanwhile), and
// account.GaejungCode then says which. Throws StoreError, and
// CashBookError(AccountCodesFullMessage) when no code is left.
void SaveAccount(QSqlDatabase db, Account &account);
void DeleteAccount(QSqlDatabase db, qint64 num);

// The row, in code order, of the first account whose code is at or after the
// typed number as four digits (the last row when every code is before it);
// -1 for an empty list or a text that is not a number.
int NearestAccountRow(QSqlDatabase db, const QString &typed);

} // namespace kivotra
