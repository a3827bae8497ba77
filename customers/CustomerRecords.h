#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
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

// Deletes a customer and every history row carrying its number.
void DeleteCustomer(QSqlDatabase db, qint64 customerNum);

// Deletes one history row and takes it back out of the customer's sales
// total, point balance and unpaid total. Visits, last visit and level stay.
void DeleteSale(QSqlDatabase db, qint64 customerNum, qint64 saleNum);

// Moves a customer and its whole history to a new number, cut to the size of
// the number field first so that the customer and its history carry the same
// number. Gives the number stored; none (and nothing changed) when another
// customer has that number already.
std::optional<QString> RenumberCustomer(QSqlDatabase db, const QString &oldGono, const QString &newGono);

// Rewrites every home and mobile number that splits into a valid number in
// the dashed form, home numbers without an area code getting areaCode.
// progress(done, total) is called as rows are handled.
void CleanPhoneNumbers(QSqlDatabase db, const QString &areaCode,
                       const std::function<void(int, int)> &progress = {});

} // namespace kivotra
