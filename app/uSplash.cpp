#include "app/uSplash.h"

#include "foundation/ProcessState.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace kivotra {

namespace {
QPixmap builtInPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x0b, 0x24, 0x47));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("NanumGothic"), 28, QFont::Bold);
    p.setFont(title);
    p.drawText(pm.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Kivotra"));
    p.setFont(QFont(QStringLiteral("NanumGothic"), 12));
    p.drawText(pm.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, QStringLiteral("포인트 관리"));
    return pm;
}
} // namespace

TFrmSplash::TFrmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSplash"));
    const QSize size(375, 250);
    setFixedSize(size);
    const QString file = ProgramFile(QStringLiteral("pic/splash.jpg"));
    if (QFileInfo::exists(file))
        m_picture.load(file);
    if (m_picture.isNull())
        m_picture = builtInPicture(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TFrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
}

} // namespace kivotra
