#pragma once

#include "store/BusinessInfo.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <utility>

class QLineEdit;

namespace Ui {
class TFrmUser;
}

namespace kivotra {

// The business-information window: the shop's one User record, printed on
// receipts. "적용" saves it (creating it on a store without one) and closes;
// the close box drops the edits.
class TFrmUser : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUser(QWidget *parent = nullptr);
    ~TFrmUser() override;

private:
    void btnApplyClick();
    // The boxes and the record's fields, in entry order.
    QList<std::pair<QLineEdit *, QString BusinessInfo::*>> boxes() const;

    std::unique_ptr<Ui::TFrmUser> ui;
    BusinessInfo m_info;
};

} // namespace kivotra
