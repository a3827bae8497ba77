#pragma once

#include "store/StoreModel.h"

#include <QObject>
#include <QSqlDatabase>

namespace kivotra {

// The data module: owns the store connection and the shared models for the
// whole run. The grids of the windows show these models; business writes go
// through the logic functions and are committed durably, after which the
// affected model is refreshed.
class TDm : public QObject {
    Q_OBJECT
public:
    explicit TDm(QSqlDatabase db, QObject *parent = nullptr);
    ~TDm() override;

    // The one data module of the running program (nullptr before it exists).
    static TDm *instance();

    QSqlDatabase db() const { return m_db; }

    // Customers in customer-number order, and the current customer's sales
    // newest first.
    StoreModel *DbGomast;
    StoreModel *DbInOut;
    // The shared ad-hoc queries: analysis, search and report windows, totals.
    StoreModel *QrAnalyze;
    StoreModel *QrTotal;

    void OpenAllTables();
    void CloseAllTables();

    // Shows the sales of one customer in DbInOut.
    bool ShowSalesOf(const QString &gono);
    // Opens an ad-hoc result in QrAnalyze; every number column shows
    // thousands separators and no decimals.
    bool OpenAnalyze(const QString &sql, const QVariantList &values = {});

private:
    QSqlDatabase m_db;
};

// The folder of customer photos for a data folder.
QString ImagesPathFor(const QString &dataPath);

} // namespace kivotra
