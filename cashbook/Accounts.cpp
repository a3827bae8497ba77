/*
 * Keeps the chart of accounts: loads, saves and deletes single accounts, hands out codes and finds
 * the row nearest a typed number. Codes are stored as text, and their text order matches their
 * numeric order because both code makers here pad to four digits. NextAccountCode on its own gives
 * only a proposal; SaveAccount settles the code again under the table lock.
 */
#include "cashbook/Accounts.h"

#include "cashbook/CashBook.h"
#include "store/Records.h"
#include "store/Transaction.h"

namespace kivotra {

QString NextAccountCode(QSqlDatabase db)
{
    // Texts that are not numbers are skipped, and gaps are not filled: codes 0001 and 0007 give
    // 0008.
    int highest = 0;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT GaejungCode FROM Gaejung"));
    while (q.next()) {
        bool ok = false;
        const int code = q.value(0).toString().trimmed().toInt(&ok);
        if (ok && code > highest)
            highest = code;
    }
    if (highest >= 9999)
        throw CashBookError(AccountCodesFullMessage);
    return QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

bool LoadAccount(QSqlDatabase db, qint64 num, Account &account)
{
    QSqlQuery q =
        Exec(db, QStringLiteral("SELECT GaejungCode, GaejungName, InorOut FROM Gaejung WHERE Num = ?"), {num});
    if (!q.next())
        return false;
    account = {num, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

QString AccountCodeMovedMessage(const QString &shown, const QString &stored)
{
    return QStringLiteral(
               "계정코드 %1은(는) 다른 곳에서 먼저 등록되었습니다.\r\r새 계정은 %2 번으로 등록되었습니다.")
        .arg(shown, stored);
}

void SaveAccount(QSqlDatabase db, Account &account)
{
    Transaction transaction(db);
    QVariantMap values = {{QStringLiteral("GaejungName"), account.GaejungName},
                          {QStringLiteral("InorOut"), account.InorOut}};
    if (account.Num != 0) {
        values.insert(QStringLiteral("GaejungCode"), account.GaejungCode);
        UpdateRecord(db, QStringLiteral("Gaejung"), account.Num, values);
        transaction.commit();
        return;
    }
    // No other counter may take the code between the check and the insert.
    transaction.lockTable(QStringLiteral("Gaejung"));
    QString code = account.GaejungCode;
    // If 0008 was proposed but is now stored as the highest code, the account gets 0009.
    if (code.isEmpty() || Exec(db, QStringLiteral("SELECT 1 FROM Gaejung WHERE GaejungCode = ?"), {code}).next())
        code = NextAccountCode(db);
    values.insert(QStringLiteral("GaejungCode"), code);
    const qint64 num = InsertRecord(db, QStringLiteral("Gaejung"), values);
    transaction.commit();
    // The caller's account changes only after the commit, so a failed save leaves Num at 0 and a
    // retry appends again.
    account.Num = num;
    account.GaejungCode = code;
}

void DeleteAccount(QSqlDatabase db, qint64 num)
{
    Transaction transaction(db);
    Exec(db, QStringLiteral("DELETE FROM Gaejung WHERE Num = ?"), {num});
    transaction.commit();
}

int NearestAccountRow(QSqlDatabase db, const QString &typed)
{
    bool ok = false;
    const int number = typed.trimmed().toInt(&ok);
    if (!ok || number < 0)
        return -1;
    const QString code = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    QSqlQuery total = Exec(db, QStringLiteral("SELECT COUNT(*) FROM Gaejung"));
    const int count = total.next() ? total.value(0).toInt() : 0;
    if (count == 0)
        return -1;
    QSqlQuery before = Exec(db, QStringLiteral("SELECT COUNT(*) FROM Gaejung WHERE GaejungCode < ?"), {code});
    const int row = before.next() ? before.value(0).toInt() : 0;
    // The count of smaller codes is the zero-based row. With 0001, 0005 and 0010, typing 7 counts
    // two and gives row 2 (0010); typing 50 counts three and is held to row 2.
    return qMin(row, count - 1);
}

} // namespace kivotra
