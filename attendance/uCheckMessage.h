#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QTimer;

namespace kivotra {

// "출퇴근 시간 체크": the greeting of a check-in or check-out, gone by itself
// after about three seconds.
class TFrmCheckMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCheckMessage(QWidget *parent = nullptr);

    QLabel *Panel1; // the member's name and " 님"
    QLabel *Panel2; // the moment
    QLabel *Panel3; // the greeting
    QLabel *Panel4; // the countdown

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();

    // Counted on a monotonic clock, so setting the computer's clock cannot
    // keep the greeting open or close it at once.
    QElapsedTimer m_shown;
    QTimer *Timer1;
};

} // namespace kivotra
