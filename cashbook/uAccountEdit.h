#pragma once

#include "cashbook/CashBook.h"

#include <QDialog>

namespace kivotra {

class TAccountEntryBoxes;

// "출납 수정": one stored entry; "저장" rewrites it with every balance it moves.
class TFrmAccountEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAccountEdit(const CashEntry &entry, QWidget *parent = nullptr);

private:
    void btnSaveClick();

    qint64 m_num;
    TAccountEntryBoxes *m_boxes;
};

} // namespace kivotra
