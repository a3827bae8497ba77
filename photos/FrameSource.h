#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>

namespace kivotra {

// Where the capture window's pictures come from: the machine's cameras by
// index (the driver index kept in the settings) and the frames of the one
// connected. The program uses the cameras of the multimedia library; tests
// give a source of generated pictures.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Names and stable device ids of the cameras, in the same order.
    virtual QStringList cameraNames() const = 0;
    virtual QStringList cameraIds() const = 0;

    // Connects the camera with this index, dropping any other; false when
    // there is no such camera or it cannot be started.
    virtual bool connectCamera(int index) = 0;
    virtual void disconnectCamera() = 0;
    // The connected camera's index; -1 when none is.
    virtual int connectedCamera() const = 0;

    // The picture sizes the connected camera offers, and choosing one.
    virtual QList<QSize> frameSizes() const = 0;
    virtual void setFrameSize(const QSize &size) = 0;

    // The latest frame of the connected camera; null before the first.
    virtual QImage lastFrame() const = 0;

Q_SIGNALS:
    void frameArrived(const QImage &frame);
};

} // namespace kivotra
