/*
 * Runs a modal window in which a camera frame is grabbed, a rectangle is marked on it with the
 * mouse, and the marked part is stored as a customer's photo. Frames arrive by signal and are
 * drawn as the live picture; grabbing copies the source's last frame into m_still, and mouse
 * events on that still, caught by an event filter, drive m_area. Saving cuts the rectangle from
 * m_still, not from the scaled picture on screen. The constructor connects a camera, and the
 * destructor stores which one was connected.
 */
#include "photos/uCapture.h"
#include "ui_uCapture.h"

#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "photos/CustomerPhotos.h"
#include "photos/WidgetCamera.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace kivotra {

namespace {
// The live picture shows a frame every 100 ms.
constexpr int PreviewInterval = 100;

TFrmCapture::FrameSourceFactory &factory()
{
    // A function-local static is built on first use, so the order in which files initialise their
    // globals does not matter.
    static TFrmCapture::FrameSourceFactory f;
    return f;
}
} // namespace

void TFrmCapture::installFrameSourceFactory(FrameSourceFactory f)
{
    factory() = std::move(f);
}

void TFrmCapture::CapturePhoto(QWidget *parent, qint64 customerNum)
{
    std::unique_ptr<FrameSource> source = factory() ? factory()() : std::make_unique<WidgetCamera>();
    TFrmCapture window(std::move(source), customerNum, parent);
    showModal(window);
}

TFrmCapture::TFrmCapture(std::unique_ptr<FrameSource> source, qint64 customerNum, QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmCapture), m_source(source.release()), m_customer(customerNum),
      m_area(QSize(318, 238))
{
    ui->setupUi(this);
    // The initialiser list released the pointer from its unique_ptr, so this parent link is what
    // deletes the source with the window.
    m_source->setParent(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->Image1->installEventFilter(this);
    connect(ui->btnCapture, &QPushButton::clicked, this, &TFrmCapture::btnCaptureClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnSave, &QPushButton::clicked, this, &TFrmCapture::btnSaveClick);
    connect(ui->VideoCap, &QWidget::customContextMenuRequested, this, &TFrmCapture::VideoCapPopup);
    // Wired before FormCreate connects a camera, so the first frame already has a receiver.
    connect(m_source, &FrameSource::frameArrived, this, &TFrmCapture::ShowLiveFrame);
    FormCreate();
}

TFrmCapture::~TFrmCapture()
{
    // Runs while the source still exists: as a child object it is deleted later, by the base class
    // destructor.
    FormDestroy();
    delete ui;
}

void TFrmCapture::FormCreate()
{
    m_area.clear();
    // The camera is found again by its id when the order of the cameras has
    // changed since; otherwise by its place in the list.
    const int stored = ReadCaptureDriver();
    const int byId = m_source->cameraIds().indexOf(ReadCaptureDeviceId());
    // indexOf gives -1 for an id that is not listed, and a negative stored place becomes 0. With
    // the id found at 0 and a stored place of 2, camera 0 is connected.
    ConnectCamera(byId >= 0 ? byId : qMax(0, stored));
}

void TFrmCapture::FormDestroy()
{
    const int index = m_source->connectedCamera();
    // With no camera connected the stored choice stays as it was, so one session without the
    // camera does not forget it.
    if (index < 0)
        return;
    WriteCaptureDriver(index);
    WriteCaptureDeviceId(m_source->cameraIds().value(index));
    m_source->disconnectCamera();
}

void TFrmCapture::ConnectCamera(int index)
{
    // A camera that cannot be connected leaves the live picture empty, without a message.
    ui->VideoCap->clear();
    m_source->connectCamera(index);
}

void TFrmCapture::ShowLiveFrame(const QImage &frame)
{
    // The timer is invalid until the first frame, which is therefore shown at once. With frames 33
    // ms apart, those at 33, 66 and 99 ms are dropped and the one at 132 ms is shown.
    if (m_lastPreview.isValid() && m_lastPreview.elapsed() < PreviewInterval)
        return;
    m_lastPreview.start();
    ui->VideoCap->setPixmap(QPixmap::fromImage(frame.scaled(ui->VideoCap->size())));
}

void TFrmCapture::btnCaptureClick()
{
    const QImage frame = m_source->lastFrame();
    // Returning here keeps an earlier still and its marked area usable.
    if (frame.isNull()) {
        prompt().message(
            QStringLiteral("카메라가 연결되어 있지 않습니다.\r\r화상 카메라를 연결한 후 다시 하세요."),
            Prompter::Kind::Warning);
        return;
    }
    m_still = frame;
    m_area.clear();
    ui->edtWidth->setText(QStringLiteral("0"));
    ui->edtHeight->setText(QStringLiteral("0"));
    ShowStill();
    ui->btnSave->setEnabled(true);
}

void TFrmCapture::ShowStill()
{
    if (m_still.isNull())
        return;
    // Each call scales a fresh copy, so the outline never gets into m_still and an old outline
    // vanishes when the area changes. The scaling fills Image1 without keeping the proportions.
    QImage shown = m_still.scaled(ui->Image1->size()).convertToFormat(QImage::Format_RGB32);
    if (m_area.hasSelection()) {
        // The outline inverts the pixels under it, so it shows on any picture.
        QPainter painter(&shown);
        // XOR with white flips every colour channel: a value of 32 becomes 223.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::white);
        painter.drawRect(m_area.outline());
    }
    ui->Image1->setPixmap(QPixmap::fromImage(shown));
}

void TFrmCapture::Image1MouseDown(const QPoint &at)
{
    m_area.mouseDown(at);
    ShowStill();
}

void TFrmCapture::Image1MouseMove(const QPoint &at)
{
    if (!m_area.dragging())
        return;
    m_area.mouseMove(at);
    ShowStill();
}

void TFrmCapture::Image1MouseUp()
{
    m_area.mouseUp();
    const QSize size = m_area.shownSize();
    ui->edtWidth->setText(QString::number(size.width()));
    ui->edtHeight->setText(QString::number(size.height()));
}

void TFrmCapture::btnSaveClick()
{
    if (!m_area.hasSelection() || m_still.isNull())
        return;
    const QImage part = m_area.cut(m_still);
    // The window stays open with the still and the area in place, so another area can be marked.
    if (part.isNull()) {
        prompt().message(
            QStringLiteral("저장할 영역이 너무 작습니다.\r\r저장할 영역을 마우스로 지정하고 저장하세요."),
            Prompter::Kind::Warning);
        return;
    }
    // The window closes only when the store operation reports success; otherwise the marked part
    // is still there for another try.
    if (RunStoreOperation([&] { SaveCustomerPhoto(Store(), state().ImagesPath, m_customer, part); }))
        accept();
}

void TFrmCapture::VideoCapPopup(const QPoint &at)
{
    // Built anew each time it opens, so the sizes, the camera names and the check mark follow the
    // source's present state.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("VideoCapMenu"));
    QAction *connectCamera = menu.addAction(QStringLiteral("화상 카메라 연결.."));
    // Reconnects the current camera; with none connected the index is -1 and camera 0 is tried.
    connect(connectCamera, &QAction::triggered, this,
            [this] { ConnectCamera(qMax(0, m_source->connectedCamera())); });
    QMenu *settings = menu.addMenu(QStringLiteral("드라이버 설정"));
    QMenu *sizes = settings->addMenu(QStringLiteral("크기 및 형식"));
    for (const QSize &size : m_source->frameSizes())
        connect(sizes->addAction(QStringLiteral("%1 X %2").arg(size.width()).arg(size.height())),
                &QAction::triggered, this, [this, size] { m_source->setFrameSize(size); });
    sizes->setEnabled(!sizes->isEmpty());
    QMenu *drivers = menu.addMenu(QStringLiteral("드라이버 선택 ..."));
    const QStringList names = m_source->cameraNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction *driver = drivers->addAction(names[i]);
        driver->setCheckable(true);
        driver->setChecked(i == m_source->connectedCamera());
        connect(driver, &QAction::triggered, this, [this, i] { ConnectCamera(i); });
    }
    drivers->setEnabled(!names.isEmpty());
    menu.exec(ui->VideoCap->mapToGlobal(at));
}

bool TFrmCapture::eventFilter(QObject *watched, QEvent *event)
{
    // Before the first grab mouse events pass through untouched. Afterwards the three handled
    // kinds are consumed, with positions relative to Image1.
    if (watched == ui->Image1 && !m_still.isNull()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Image1MouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseMove:
            Image1MouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease: Image1MouseUp(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
