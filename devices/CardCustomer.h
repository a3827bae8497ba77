#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// What the card terminals read and write of a customer: the number on the
// stripe, the name and balance printed on the card, and the issue count that
// tells a replaced card from the current one.
struct CardCustomer {
    qint64 Num = 0;
    QString Gono;
    QString gName;
    int IssueCnt = 0;
    double BonusJanPay = 0; // point balance
};

// The customer with exactly this number; none for an empty number.
std::optional<CardCustomer> FindCardCustomer(QSqlDatabase db, const QString &gono);
std::optional<CardCustomer> LoadCardCustomer(QSqlDatabase db, qint64 num);

// A new card is issued to the customer: the issue count grows by one, stored
// at once (older cards are refused from then on). Returns the new count;
// StoreError when it cannot be stored or the customer is gone.
int IncrementIssueCount(QSqlDatabase db, qint64 num);

// The sale printed on the card: the one just applied, by its InOut Num (a
// back-dated sale is not the customer's newest row); none once it is deleted.
struct CardSale {
    QString GDate;
    double OutPay = 0;
    double bPoint = 0;
};
std::optional<CardSale> LoadCardSale(QSqlDatabase db, qint64 saleNum);

} // namespace kivotra
