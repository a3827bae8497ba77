#pragma once

#include <QDialog>
#include <QList>
#include <QVariantMap>

class QLineEdit;

namespace Ui {
class TFrmZipcodeInput;
}

namespace kivotra {

// The entry form of one postal-code row: its eight fields. It edits a draft;
// the register window stores the row when the form closes with OK.
class TFrmZipcodeInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZipcodeInput(const QVariantMap &values, QWidget *parent = nullptr);
    ~TFrmZipcodeInput() override;

    // The fields as typed; meaningful after OK.
    QVariantMap values() const;

private:
    Ui::TFrmZipcodeInput *ui;
    QList<QLineEdit *> m_boxes; // in the order of PostalCodeFields
};

} // namespace kivotra
