#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace kivotra {

// "조건지정": the lower and upper bound of a range condition on one column.
// "적용" hands both to apply, which throws OperationError for bounds it
// refuses: the reason is shown and the window stays open.
class TFrmFillter : public QDialog {
    Q_OBJECT
public:
    using Apply = std::function<void(const QString &start, const QString &end)>;
    TFrmFillter(const QString &columnTitle, const QString &start, Apply apply, QWidget *parent = nullptr);

    void btnApplyClick();

private:
    QLineEdit *edtStart;
    QLineEdit *edtEnd;
    Apply m_apply;
};

} // namespace kivotra
