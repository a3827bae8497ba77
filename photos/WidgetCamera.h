#pragma once

#include "photos/FrameSource.h"

#include <QList>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace kivotra {

// The machine's cameras through the multimedia library, as the capture
// window's frame source. A machine without a camera has an empty list.
class WidgetCamera : public FrameSource {
    Q_OBJECT
public:
    explicit WidgetCamera(QObject *parent = nullptr);
    ~WidgetCamera() override;

    QStringList cameraNames() const override;
    QStringList cameraIds() const override;
    bool connectCamera(int index) override;
    void disconnectCamera() override;
    int connectedCamera() const override { return m_index; }
    QList<QSize> frameSizes() const override;
    void setFrameSize(const QSize &size) override;
    QImage lastFrame() const override { return m_last; }

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    int m_index = -1;
    QImage m_last;
};

} // namespace kivotra
