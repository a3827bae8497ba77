#pragma once

#include "photos/CaptureArea.h"
#include "photos/FrameSource.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

class QMenu;

namespace Ui {
class TFrmCapture;
}

namespace kivotra {

// The camera window: a live picture, a grabbed still picture on which the
// operator marks the part to keep, and saving that part as the customer's
// photo.
class TFrmCapture : public QDialog {
    Q_OBJECT
public:
    // Makes the frame source the window uses; the machine's cameras unless a
    // test installs another (an empty factory restores them).
    using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>()>;
    static void installFrameSourceFactory(FrameSourceFactory factory);

    // The "캠" command: connects the camera last used (any failure leaves
    // the live picture empty), shows the window modally for the customer and
    // remembers the connected camera afterwards.
    static void CapturePhoto(QWidget *parent, qint64 customerNum);

    TFrmCapture(std::unique_ptr<FrameSource> source, qint64 customerNum, QWidget *parent = nullptr);
    ~TFrmCapture() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void btnCaptureClick();
    void btnSaveClick();
    void Image1MouseDown(const QPoint &at);
    void Image1MouseMove(const QPoint &at);
    void Image1MouseUp();
    void ShowLiveFrame(const QImage &frame);
    void ShowStill();
    void ConnectCamera(int index);
    void VideoCapPopup(const QPoint &at);

    Ui::TFrmCapture *ui;
    FrameSource *m_source; // owned by the window
    qint64 m_customer;
    CaptureArea m_area;
    QImage m_still; // the grabbed frame, at the camera's size
    QElapsedTimer m_lastPreview;
};

} // namespace kivotra
