#pragma once

#include <QDialog>

class QLabel;
class QTableView;
class QTimer;
class QToolButton;

namespace kivotra {

class ListGrid;
class StoreModel;

// "근태 관리": staff members check in and out; the selected member's
// attendance rows under the staff list, and a running clock.
class TFrmCheck : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCheck(QWidget *parent = nullptr);

    QTableView *DBGrid1; // staff, the checked-in ones in blue
    QTableView *DBGrid2; // the selected member's attendance rows
    QLabel *lblClock;
    QToolButton *btnCheckIn;
    QToolButton *btnCheckOut;
    QToolButton *FlatSpeedButton1;
    QToolButton *btnQuit;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void btnCheckInClick();
    void btnCheckOutClick();
    void FlatSpeedButton1Click();
    void ShowWorktime();
    void ShowClock();
    // Shows the greeting of a check-in or check-out at the moment.
    void Greet(const QString &name, const QDateTime &moment, const QString &greeting);
    // Opens the window for a forgotten check-in or check-out.
    void SelectTime(qint64 staffNum);
    void RefreshAll(qint64 staffNum);

    StoreModel *DbDamdang;
    StoreModel *DbWorktime;
    ListGrid *m_staff;
    QWidget *Panel2; // the lower panel
    QTimer *Timer1;
};

} // namespace kivotra
