#include "photos/WidgetCamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

Q_LOGGING_CATEGORY(lcCamera, "kivotra.camera")

namespace kivotra {

WidgetCamera::WidgetCamera(QObject *parent)
    : FrameSource(parent), m_session(std::make_unique<QMediaCaptureSession>()),
      m_sink(std::make_unique<QVideoSink>())
{
    m_session->setVideoSink(m_sink.get());
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_last = frame.toImage();
        if (!m_last.isNull())
            Q_EMIT frameArrived(m_last);
    });
}

WidgetCamera::~WidgetCamera()
{
    disconnectCamera();
}

QStringList WidgetCamera::cameraNames() const
{
    QStringList names;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        names << device.description();
    return names;
}

QStringList WidgetCamera::cameraIds() const
{
    QStringList ids;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        ids << QString::fromUtf8(device.id());
    return ids;
}

bool WidgetCamera::connectCamera(int index)
{
    disconnectCamera();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size())
        return false;
    m_camera = std::make_unique<QCamera>(devices[index]);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        // The live picture simply stays empty, as with no camera at all.
        qCWarning(lcCamera) << "camera failed:" << text;
    });
    m_session->setCamera(m_camera.get());
    m_camera->start();
    if (m_camera->error() != QCamera::NoError) {
        disconnectCamera();
        return false;
    }
    m_index = index;
    return true;
}

void WidgetCamera::disconnectCamera()
{
    if (m_camera) {
        m_camera->stop();
        m_session->setCamera(nullptr);
        m_camera.reset();
    }
    m_index = -1;
    m_last = QImage();
}

QList<QSize> WidgetCamera::frameSizes() const
{
    QList<QSize> sizes;
    if (m_camera)
        for (const QCameraFormat &format : m_camera->cameraDevice().videoFormats())
            if (!sizes.contains(format.resolution()))
                sizes << format.resolution();
    return sizes;
}

void WidgetCamera::setFrameSize(const QSize &size)
{
    if (!m_camera)
        return;
    for (const QCameraFormat &format : m_camera->cameraDevice().videoFormats())
        if (format.resolution() == size) {
            m_camera->setCameraFormat(format);
            return;
        }
}

} // namespace kivotra
