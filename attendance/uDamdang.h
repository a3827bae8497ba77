#pragma once

#include "widgets/WidgetRecordList.h"

namespace kivotra {

// "사원 등록": the staff register, added, edited and deleted.
class TFrmDamdang : public RecordListDialog {
    Q_OBJECT
public:
    explicit TFrmDamdang(QWidget *parent = nullptr);

private:
    void btnInsertClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
};

} // namespace kivotra
