/*
 * Shows a member's greeting in a frameless window that closes itself. The caller fills Panel1 to
 * Panel3 before showing it; showEvent then starts the elapsed time and Timer1, whose ticks rewrite
 * the countdown in Panel4 and finally accept the dialog.
 */
#include "attendance/uCheckMessage.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kivotra {

namespace {
QLabel *panel(QWidget *parent, const char *name, int points)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumHeight(32);
    QFont font = label->font();
    font.setPointSize(points);
    label->setFont(font);
    return label;
}
} // namespace

TFrmCheckMessage::TFrmCheckMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Panel1(panel(this, "Panel1", 16)),
      Panel2(panel(this, "Panel2", 12)), Panel3(panel(this, "Panel3", 14)), Panel4(panel(this, "Panel4", 9)),
      Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmCheckMessage"));
    setWindowTitle(QStringLiteral("출퇴근 시간 체크"));
    setFixedSize(360, 190);
    auto *layout = new QVBoxLayout(this);
    for (QLabel *l : {Panel1, Panel2, Panel3, Panel4})
        layout->addWidget(l);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmCheckMessage::Timer1Timer);
}

void TFrmCheckMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_shown.start();
    Panel4->setText(QStringLiteral("3초후에 자동으로 사라집니다."));
    // Started here and not in the constructor, so time spent before the window appears does not
    // shorten the greeting.
    Timer1->start();
}

void TFrmCheckMessage::Timer1Timer()
{
    // Whole seconds come from the elapsed time, not from counted ticks, so a late tick catches up:
    // 2100 ms shows 1, and 3050 ms shows 0 and closes.
    const qint64 seconds = m_shown.elapsed() / 1000;
    Panel4->setText(QString::number(3 - seconds) + QStringLiteral("초후에 자동으로 사라집니다."));
    if (seconds > 2) {
        Timer1->stop();
        accept();
    }
}

} // namespace kivotra
