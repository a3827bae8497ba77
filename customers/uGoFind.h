#pragma once

#include <QDialog>
#include <optional>

class QButtonGroup;

namespace Ui {
class TFrmGoFind;
}

namespace kivotra {

// The customer search. The condition chosen last is kept in the settings file.
class TFrmGoFind : public QDialog {
    Q_OBJECT
public:
    // Shows the search; gives the Num of the customer found and chosen,
    // nothing when the window was closed without one.
    static std::optional<qint64> FindCustomer(QWidget *parent);

    explicit TFrmGoFind(QWidget *parent = nullptr);
    ~TFrmGoFind() override;

    const std::optional<qint64> &foundNum() const { return m_found; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormClose();
    // False when nothing was searched or nothing found.
    bool btnFindClick();
    void btnSelectClick();
    void btnCancelClick();
    void RadioGroup1Click();

    void findByNumber(const QString &text);
    bool showMatches(); // false, with a message, for no matches

    Ui::TFrmGoFind *ui;
    QButtonGroup *m_options;
    std::optional<qint64> m_found;
};

} // namespace kivotra
