#pragma once

#include "sales/PaymentSplit.h"
#include "store/ShopSetup.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// The customer levels that sales move customers between, and the one that
// nothing changes automatically.
inline const QString LevelNormal = QStringLiteral("일반");
inline const QString LevelSilver = QStringLiteral("실버");
inline const QString LevelGold = QStringLiteral("골드");
inline const QString LevelVip = QStringLiteral("VIP");

// Point rates of one level as fractions (0.1 for 10 %).
struct PointRates {
    double cash = 0;
    double card = 0;
    double etc = 0;
};

// The rates of a level: each level earns at the rates stored one step above
// its name (일반 the Silver rates, 실버 the Gold rates, 골드 the VIP rates);
// "VIP" and any other text earn nothing.
PointRates RatesForLevel(const ShopSetup &setup, const QString &level);

// Points earned by a sale paid this way, less the points it used. Not rounded.
double SalePoints(const PointRates &rates, const PaymentSplit &payment);

// The level a sales total reaches; a total equal to a threshold reaches it.
QString LevelForTotal(const ShopSetup &setup, double outpay);

// One sale as the operator entered it.
struct SaleInput {
    qint64 customerNum = 0;
    QString date; // "YYYY-MM-DD"
    QString product;
    PaymentSplit payment;
    QString cardCompany;
    QString remark;
    // The counter's mark of this sale (NewSaleToken), the same for every try
    // of one sale: a sale whose commit was cut off is found by it.
    QString token;
    // An earlier try of this sale ended without knowing whether it was
    // stored (CommitOutcomeUnknown): look for it before storing it again.
    bool mayBeStored = false;
};

// A fresh mark for one sale.
QString NewSaleToken();

// What applying a sale stored.
struct SaleResult {
    qint64 saleNum = 0; // the new InOut row
    qint64 customerNum = 0;
    QString gono;
    QString customerName;
    double points = 0;  // bPoint of the row
    double balance = 0; // the customer's point balance afterwards
    bool productAdded = false;
    std::optional<QString> newLevel; // when the sale moved the customer's level
    // The connection was lost during the commit, and the sale was found in the
    // store afterwards (or by a later try): stored once, not to be entered again.
    bool foundAfterLostConnection = false;
};

// The operator's notice for a sale found after its commit was cut off.
QString SaleFoundAfterLostConnectionMessage(const QString &server);

// Refusal of a sale whose date is not a date; nothing is written.
inline const QString BadSaleDateMessage = QStringLiteral("판매일이 올바르지 않습니다.\r\r날짜를 다시 입력하세요.");

// Applies a sale as one durable transaction: the sale row, the product when
// no product of that name (in any letter case) exists, the customer's totals
// and visit, and its level. Throws InputRefused, before anything is written,
// for a bad date (BadSaleDateMessage) or a customer deleted meanwhile
// (CustomerGoneMessage), and StoreError when the store fails; on failure
// nothing of the sale is stored. When the server's connection goes during the
// commit, it reconnects and looks for the sale by its token: a sale found is
// its result (foundAfterLostConnection), one not found a StoreError saying
// it was not stored; CommitOutcomeUnknown when the server cannot be asked.
SaleResult ApplySale(QSqlDatabase db, const SaleInput &sale);

// The customer's point balance when the sale uses more points than it holds;
// none when the balance covers them. Throws StoreError.
std::optional<double> PointsAboveBalance(QSqlDatabase db, const SaleInput &sale);
// The question asked before such a sale is applied.
QString PointsAboveBalanceQuestion(double balance);

// The question asked when a sale has moved a customer to another level.
QString LevelChangedQuestion(const QString &customerName, const QString &newLevel);

} // namespace kivotra
