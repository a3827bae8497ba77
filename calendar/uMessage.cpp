/*
 * Looks up a greeting for one customer and shows it in a frameless modal notice. The lookup comes
 * first, and the dialog is built only when there is a greeting to put in it.
 */
#include "calendar/uMessage.h"

#include "calendar/AnniversaryGreeting.h"
#include "calendar/WidgetCelebrationPicture.h"
#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "ui_uMessage.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace kivotra {

TFrmMessage::TFrmMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TFrmMessage>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmMessage"));
    ui->Image1->setPixmap(CelebrationPicture(ui->Image1->minimumSize()));
    // Sends the picture's events through eventFilter, where a mouse release on it accepts the
    // dialog.
    ui->Image1->installEventFilter(this);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TFrmMessage::~TFrmMessage() = default;

void TFrmMessage::setLines(const QString &first, const QString &second)
{
    ui->Label1->setText(displayText(first));
    ui->Label2->setText(displayText(second));
}

void TFrmMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the area free of task bars: a 400 by 300 notice on 1920 by 1040 lands at 959 -
    // 199 = 760 and 519 - 149 = 370.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TFrmMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAnniversaryGreeting(QSqlDatabase db, qint64 customerNum, QWidget *parent)
{
    std::optional<AnniversaryGreeting> greeting;
    // A failed store operation and a customer without a greeting both end here, with no notice
    // shown.
    if (!RunStoreOperation([&] { greeting = GreetingForCustomer(db, customerNum, Clock::today()); }) || !greeting)
        return;
    TFrmMessage form(parent);
    form.setLines(greeting->firstLine, greeting->secondLine);
    showModal(form);
}

} // namespace kivotra
