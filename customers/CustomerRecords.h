#pragma once

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kivotra {

// Operations on customers and their sales history. Each write is one
// transaction: it is stored whole or not at all (StoreError otherwise).

// The customer number inside what a reader or the keyboard collected: count
// characters from position start (counting from 1). A shorter text gives what
// is there; a start beyond the end gives an empty number.
QString CutCardNumber(const QString &collected, int start, int count);

// Num of the customer with exactly this number (no zeros added, no blanks
// removed), if any.
std::optional<qint64> FindCustomerByGono(QSqlDatabase db, const QString &gono);

// A customer whose name equals this one in any letter case exists.
bool CustomerNameExists(QSqlDatabase db, const QString &name);

// The number for the next new customer: one past the highest whole customer
// number, zero-padded to width characters (no padding for a width outside
// 1..15; more digits than the width are kept).
QString NextCustomerNumber(QSqlDatabase db, int width);

// The values of a new customer row.
QVariantMap NewCustomerValues(const QString &gono, const QString &name, const QDate &today);

// Refusals when another counter deleted the customer or the sale meanwhile.
inline const QString CustomerGoneMessage =
    QStringLiteral("고객 자료가 없습니다.\r\r다른 곳에서 삭제된 고객입니다. 고객을 다시 찾으세요.");
inline const QString SaleGoneMessage = QStringLiteral("거래 내역이 없습니다.\r\r다른 곳에서 삭제된 내역입니다.");

// The running totals of a customer: changed only by adding to what is stored,
// never by writing back a value read earlier, so that sales made meanwhile at
// another counter stay counted.
inline const QStringList CustomerTotalFields = {QStringLiteral("Outpay"), QStringLiteral("BonusJanPay"),
                                                QStringLiteral("MiPay"), QStringLiteral("Incount"),
                                                QStringLiteral("IssueCnt")};

// Inside an operation's transaction: locks the customer against the other
// counters until commit and gives its number. Throws InputRefused
// (CustomerGoneMessage) when there is no such customer.
QString LockCustomer(QSqlDatabase db, qint64 customerNum);

// Inside a transaction: adds each amount to the customer's total of that name
// (one of CustomerTotalFields). Throws InputRefused (CustomerGoneMessage) when
// there is no such customer.
void AdjustCustomerTotals(QSqlDatabase db, qint64 customerNum, const QHash<QString, double> &changes);

// The operator corrected a total shown as `shown` to `typed`: it moves by the
// difference in one transaction, so a sale made meanwhile at another counter
// stays counted. InputRefused (CustomerGoneMessage) when the customer is gone.
void ChangeCustomerTotal(QSqlDatabase db, qint64 customerNum, const QString &field, double shown, double typed);

// Deletes a customer and every history row carrying its number.
// InputRefused (CustomerGoneMessage) when it is gone already.
void DeleteCustomer(QSqlDatabase db, qint64 customerNum);

// Deletes one history row of the customer and takes it back out of the
// customer's sales total, point balance and unpaid total. Visits, last visit
// and level stay. InputRefused (CustomerGoneMessage, SaleGoneMessage) when
// either is gone already.
void DeleteSale(QSqlDatabase db, qint64 customerNum, qint64 saleNum);

// Moves a customer and its whole history to a new number, cut to the size of
// the number field first so that the customer and its history carry the same
// number. Gives the number stored; none (and nothing changed) when another
// customer has that number already. InputRefused (CustomerGoneMessage) when
// no customer has the old number.
std::optional<QString> RenumberCustomer(QSqlDatabase db, const QString &oldGono, const QString &newGono);

// Rewrites every home and mobile number that splits into a valid number in
// the dashed form, home numbers without an area code getting areaCode.
// progress(done, total) is called as rows are handled.
void CleanPhoneNumbers(QSqlDatabase db, const QString &areaCode,
                       const std::function<void(int, int)> &progress = {});

} // namespace kivotra
