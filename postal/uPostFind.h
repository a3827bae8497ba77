#pragma once

#include <QDialog>
#include <optional>

namespace Ui {
class TFrmPostFind;
}

namespace kivotra {

class StoreModel;

// The postal-code picker over the matches of a town name.
class TFrmPostFind : public QDialog {
    Q_OBJECT
public:
    // Shows the matches; gives the chosen row, nothing when cancelled.
    static std::optional<int> Choose(QWidget *parent, StoreModel &matches);

    TFrmPostFind(StoreModel &matches, QWidget *parent = nullptr);
    ~TFrmPostFind() override;

    std::optional<int> chosenRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DBGridEh1DblClick();

    Ui::TFrmPostFind *ui;
};

} // namespace kivotra
