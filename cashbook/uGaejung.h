#pragma once

#include "widgets/WidgetRecordList.h"

namespace kivotra {

// "계정": the cash book's account codes, added, edited and deleted.
class TFrmGaejung : public RecordListDialog {
    Q_OBJECT
public:
    explicit TFrmGaejung(QWidget *parent = nullptr);

private:
    void btnInsertClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
};

} // namespace kivotra
