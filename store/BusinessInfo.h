#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The shop's one record of business information (table User), printed on
// receipts. The business-information window edits it; receipts read it here.
struct BusinessInfo {
    qint64 Num = 0;  // 0 while the store holds no record
    QString Sangho;  // trade name
    QString SaNo;    // business registration number
    QString Uptae;   // business type
    QString Jongmok; // business item
    QString Name;    // representative
    QString Post;    // postal code
    QString Juso1;
    QString Juso2;
    QString Juso;
    QString Tel;
    QString Fax;
};

// The stored record; an empty one (Num 0) when there is none.
BusinessInfo LoadBusinessInfo(QSqlDatabase db);
// Stores the record, creating it when the store has none. Throws StoreError.
void SaveBusinessInfo(QSqlDatabase db, BusinessInfo &info);

} // namespace kivotra
