#pragma once

#include <QFormLayout>
#include <QList>
#include <functional>

class QDialog;
class QLineEdit;

namespace kivotra {

// The form of a small record dialog: labelled boxes in one column and "확인"
// and "취소" at the bottom right. Enter and the arrow keys move through the
// boxes; "확인" runs the dialog's own check, "취소" closes the dialog.
class EntryForm : public QFormLayout {
    Q_OBJECT
public:
    explicit EntryForm(QDialog &dialog);

    // A box the program fills (a code it assigns): read-only, skipped.
    QLineEdit *addFixed(const QString &label, const char *name, const QString &text);
    // A box for a text field of the table: it takes no more than the field
    // holds and is wide enough to show it.
    QLineEdit *addBox(const QString &label, const char *name, const QString &text, const QString &table,
                      const QString &field);
    // Adds the buttons under the boxes; keys move through order (the boxes and
    // anything else to stop at, in entry order).
    void finish(const QList<QWidget *> &order, const std::function<void()> &ok);

private:
    QDialog &m_dialog;
};

} // namespace kivotra
