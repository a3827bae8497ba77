#pragma once

#include "customers/CustomerDraft.h"

#include <QDialog>
#include <QSet>
#include <QVariantMap>
#include <optional>

namespace Ui {
class TFrmGoInput;
}

namespace kivotra {

// The customer form: one customer entered or changed on a draft, stored only
// by OK or, before renumbering, by "변경".
class TFrmGoInput : public QDialog {
    Q_OBJECT
public:
    // Shows the form for a new customer (a draft without Num, such as
    // NewCustomerValues gives) or a stored one (LoadCustomer). Gives the Num
    // of the customer when it was stored, by OK or by "변경" even if the form
    // was cancelled afterwards; nothing when the store was not touched.
    // `taken` says what happens when a new customer's number was registered
    // at another counter meanwhile.
    static std::optional<qint64> EditCustomer(QWidget *parent, const QVariantMap &draft,
                                              TakenNumber taken = TakenNumber::Refuse);
    // The same for the stored customer with this Num; nothing if there is none.
    static std::optional<qint64> EditCustomer(QWidget *parent, qint64 num);

    explicit TFrmGoInput(const QVariantMap &draft, QWidget *parent = nullptr,
                         TakenNumber taken = TakenNumber::Refuse);
    ~TFrmGoInput() override;

    const QVariantMap &draft() const { return m_draft; }
    // The Num once the draft has been stored.
    std::optional<qint64> storedNum() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void BtnOkClick();
    void BtnCancelClick();
    void SpeedButton1Click();
    void DBComboBox1Change();
    void DBComboBox2Change();
    void LookupPostalCode();

    void showDraft();
    void takeDraft();
    bool saveDraft();

    Ui::TFrmGoInput *ui;
    QVariantMap m_draft;
    QVariantMap m_stored; // the values m_draft was made from, or last stored
    TakenNumber m_taken;
    QSet<QObject *> m_editedAmounts; // boxes whose number the operator changed
    bool m_activated = false;
};

} // namespace kivotra
