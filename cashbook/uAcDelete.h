#pragma once

#include <QDialog>

namespace kivotra {

class TDateBox;

// "기간 자료 삭제": deletes every entry of a period, leaving one carry-forward
// entry with the period's sums.
class TFrmAcDelete : public QDialog {
    Q_OBJECT
public:
    TFrmAcDelete(const QString &from, const QString &to, QWidget *parent = nullptr);

private:
    void btnOkClick();

    TDateBox *edtFrom;
    TDateBox *edtTo;
};

} // namespace kivotra
