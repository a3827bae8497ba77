/*
 * Drives the photo capture window and the main window's photo frame with simulated mouse and
 * keyboard input, using a fake camera that yields plain coloured pictures. A capture test opens
 * TFrmCapture on the test customer through capture(), acts inside the callback while the window is
 * open, and afterwards looks at the customer's Imgpath, the photo folder or the stored camera
 * choice. The main window test instead reaches the capture window through its own button, so it
 * depends on the frame source factory that init() installs and on a modal hook. Questions and file
 * choices are answered from the prompter's queue, which must be filled before the click that asks.
 */
#include "app/uMain.h"
#include "customers/CustomerRecords.h"
#include "foundation/ProcessState.h"
#include "photos/FrameSource.h"
#include "photos/uCapture.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/ShopSetup.h"
#include "store/uDm.h"
#include "support/DriveModal.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetModal.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// One flat colour keeps the value of a pixel nearly unchanged through JPEG compression, so a saved
// photo can be traced back to its camera.
QImage generated(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Cameras that yield a generated picture of one colour each.
class FakeFrameSource : public FrameSource {
public:
    FakeFrameSource(int cameras, QSize size) : m_cameras(cameras), m_size(size) {}

    QStringList cameraNames() const override
    {
        QStringList names;
        for (int i = 0; i < m_cameras; ++i)
            names << QString("카메라 %1").arg(i);
        return names;
    }
    QStringList cameraIds() const override
    {
        QStringList ids;
        for (int i = 0; i < m_cameras; ++i)
            ids << QString("/dev/video%1").arg(i);
        return ids;
    }
    // The old connection is dropped first, so an index out of range leaves no camera connected. On
    // success the first frame is emitted before the call returns, and a listener connected
    // directly has a picture at once without an event loop.
    bool connectCamera(int index) override
    {
        m_index = -1;
        if (index < 0 || index >= m_cameras)
            return false;
        m_index = index;
        Q_EMIT frameArrived(lastFrame());
        return true;
    }
    void disconnectCamera() override { m_index = -1; }
    int connectedCamera() const override { return m_index; }
    QList<QSize> frameSizes() const override { return {m_size}; }
    void setFrameSize(const QSize &size) override { m_size = size; }
    // Camera 0 gives red and a later one blue; with no camera connected the image is null.
    QImage lastFrame() const override
    {
        return m_index < 0 ? QImage() : generated(m_size, m_index == 0 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
    }

private:
    int m_cameras;
    QSize m_size;
    int m_index = -1;
};

// Goes through the midpoint, so the widget sees a move on the way before the final one: from (110,
// 60) to (10, 10) it passes (60, 35).
void drag(QWidget *picture, QPoint from, QPoint to)
{
    QTest::mousePress(picture, Qt::LeftButton, {}, from);
    QTest::mouseMove(picture, (from + to) / 2);
    QTest::mouseMove(picture, to);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
}

QByteArray bmp(const QSize &size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    generated(size, qRgb(0, 160, 0)).save(&buffer, "bmp");
    return bytes;
}

} // namespace

class TstCapture : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Built on the open store, so it is created after store and released before it.
    std::unique_ptr<TDm> dm;
    qint64 customer = 0;
    int cameras = 1;
    QSize frameSize{318, 238};

    QString photo(const QString &name) { return QDir(state().ImagesPath).filePath(name); }
    QString imgpath(qint64 num) { return scalar("SELECT Imgpath FROM Gomast WHERE Num = ?", {num}).toString(); }

    // Shows the capture window for the customer and drives it while it is open.
    void capture(const std::function<void(QDialog &)> &drive)
    {
        // The camera source is handed over directly, so the installed factory is not used here.
        // The window is destroyed on return, and a second capture() therefore starts with a fresh,
        // unconnected source.
        TFrmCapture window(std::make_unique<FakeFrameSource>(cameras, frameSize), customer);
        DriveModal(window, drive);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        state().LoggedIn = true;
        state().CurrentUserLevel = "마스터";
        // The customer number gives the photo its name, so the tests expect 00042.jpg.
        customer = InsertRecord(Store(), "Gomast", NewCustomerValues("00042", "고객", QDate(2026, 1, 1)));
        // Closing the main window after a login runs no automatic backup here.
        ShopSetup setup = LoadShopSetup(Store());
        setup.BackupChk = 30;
        SaveShopSetup(Store(), setup);
        dm = std::make_unique<TDm>(Store());
        cameras = 1;
        frameSize = QSize(318, 238);
        // The lambda reads cameras and frameSize when it is called, so a test may still change
        // them after init().
        TFrmCapture::installFrameSourceFactory(
            [this] { return std::make_unique<FakeFrameSource>(cameras, frameSize); });
    }
    void cleanup()
    {
        // The factory holds a pointer to this object and the hook is set by a single test;
        // clearing both here keeps them from reaching the next test, even when a check fails
        // halfway.
        TFrmCapture::installFrameSourceFactory({});
        installModalHook({});
        dm.reset();
        store.reset();
    }

    void marksAnAreaAndSavesItAsThePhoto()
    {
        capture([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("사진 넣기"));
            QVERIFY(child<QLabel>(d, "VideoCap")->pixmap().toImage().size() == QSize(320, 240));
            auto *save = child<QPushButton>(d, "btnSave");
            // Save stays disabled until a still has been captured.
            QVERIFY(!save->isEnabled());
            QTest::mouseClick(child<QPushButton>(d, "btnCapture"), Qt::LeftButton);
            QVERIFY(save->isEnabled());
            auto *still = child<QLabel>(d, "Image1");
            // A click without a drag marks nothing, and saving does nothing.
            QTest::mouseClick(still, Qt::LeftButton, {}, QPoint(40, 40));
            QCOMPARE(child<QLineEdit>(d, "edtWidth")->text(), QString("0"));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(d.isVisible());
            // Dragged up and to the left, so the size must come out positive whatever the
            // direction: 110 - 10 = 100 wide and 60 - 10 = 50 high.
            drag(still, QPoint(110, 60), QPoint(10, 10));
            QCOMPARE(child<QLineEdit>(d, "edtWidth")->text(), QString("100"));
            QCOMPARE(child<QLineEdit>(d, "edtHeight")->text(), QString("50"));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(imgpath(customer), QString("00042.jpg"));
        QImageReader saved(photo("00042.jpg"));
        // The saved picture is two pixels smaller each way than the marked 100 by 50.
        QCOMPARE(saved.size(), QSize(98, 48));
        // Camera 0 paints red 200 and the second camera red 30, so a tolerance of 8 absorbs the
        // JPEG loss and still tells them apart.
        QVERIFY(qAbs(QColor(saved.read().pixel(40, 20)).red() - 200) < 8); // the camera's first picture
        // Capture goes to memory: no frame file is left anywhere.
        QCOMPARE(QDir(state().ImagesPath).entryList(QDir::Files), QStringList{"00042.jpg"});
    }

    void aTinyAreaIsRefused()
    {
        capture([this](QDialog &d) {
            QTest::mouseClick(child<QPushButton>(d, "btnCapture"), Qt::LeftButton);
            // The area is 2 wide and 50 high, so the width alone is enough for the refusal.
            drag(child<QLabel>(d, "Image1"), QPoint(10, 10), QPoint(12, 60));
            QTest::mouseClick(child<QPushButton>(d, "btnSave"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QVERIFY(store->prompter.shown.last().startsWith("저장할 영역이 너무 작습니다."));
        });
        QVERIFY(imgpath(customer).isEmpty());
    }

    void withoutACameraTheWindowOpensQuietly()
    {
        cameras = 0;
        capture([this](QDialog &d) {
            // A missing camera is not reported on opening; the message waits until the user
            // presses the capture button.
            QVERIFY(child<QLabel>(d, "VideoCap")->pixmap().isNull());
            QVERIFY(store->prompter.shown.isEmpty());
            QTest::mouseClick(child<QPushButton>(d, "btnCapture"), Qt::LeftButton);
            QVERIFY(store->prompter.shown.last().startsWith("카메라가 연결되어 있지 않습니다."));
            QVERIFY(!child<QPushButton>(d, "btnSave")->isEnabled());
        });
        // Without a camera the stored driver number is -1.
        QCOMPARE(ReadCaptureDriver(), -1);
    }

    void theChosenCameraIsConnectedNextTime()
    {
        cameras = 2;
        capture([](QDialog &d) {
            auto *source = d.findChild<FrameSource *>();
            QVERIFY(source);
            QCOMPARE(source->connectedCamera(), 0);
            // What "드라이버 선택 ..." does with the second camera.
            QVERIFY(source->connectCamera(1));
        });
        // The choice has been stored by the time the window is closed, both as an index and as the
        // device's id.
        QCOMPARE(ReadCaptureDriver(), 1);
        QCOMPARE(ReadCaptureDeviceId(), QString("/dev/video1"));
        // This window gets a new source that starts unconnected, so a connection to camera 1 can
        // only come from the stored choice.
        capture([](QDialog &d) { QCOMPARE(d.findChild<FrameSource *>()->connectedCamera(), 1); });
    }

    // The main window's photo frame and its three buttons.
    void mainWindowImportsShowsAndDeletesPhotos()
    {
        InsertRecord(Store(), "Gomast", NewCustomerValues("00043", "다른고객", QDate(2026, 1, 1)));
        // The second customer was inserted after dm was created, so the table has to be read again
        // before the grid can show the row.
        dm->DbGomast->refresh();
        TFrmMain main;
        main.show();
        // Key presses and focus further down need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *frame = child<QLabel>(main, "imgView");
        QVERIFY(frame->pixmap().isNull());

        const QString source = store->folders.file("photo.bmp");
        {
            // The block ends the life of the QFile, so its bytes are on disk before the import
            // reads them.
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bmp(QSize(60, 80)));
        }
        store->prompter.answers << source;
        QTest::mouseClick(child<QPushButton>(main, "btnPhotoIn"), Qt::LeftButton);
        QCOMPARE(imgpath(customer), QString("00042.jpg"));
        // The photo fills the frame without keeping its proportions: 60 by 80 becomes 110 by 130.
        QCOMPARE(frame->pixmap().size(), QSize(110, 130));

        // A refused file leaves the stored photo on show.
        const QString text = store->folders.file("notes.jpg");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("just text");
        }
        store->prompter.answers << text;
        QTest::mouseClick(child<QPushButton>(main, "btnPhotoIn"), Qt::LeftButton);
        // The .jpg ending does not help; the content is what gets judged.
        QCOMPARE(store->prompter.shown.last(), QString("사진 파일을 읽을 수 없습니다."));
        QVERIFY(!frame->pixmap().isNull());

        // The frame follows the current customer.
        auto *grid = child<QTableView>(main, "DBGridGomast");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(main.currentGono(), QString("00043"));
        QVERIFY(frame->pixmap().isNull());
        QTest::keyClick(grid, Qt::Key_Up);
        QVERIFY(!frame->pixmap().isNull());

        // Delete asks; No keeps the photo, Yes removes file and name.
        store->prompter.answers << false;
        // The queued false is the answer to this question, and the file must still be there
        // afterwards.
        QTest::mouseClick(child<QPushButton>(main, "btnPhotoDel"), Qt::LeftButton);
        QCOMPARE(store->prompter.shown.last(), QString("고객의 사진를 삭제합니다.\r\r삭제 할까요?"));
        QVERIFY(QFile::exists(photo("00042.jpg")));
        store->prompter.answers << true;
        QTest::mouseClick(child<QPushButton>(main, "btnPhotoDel"), Qt::LeftButton);
        QVERIFY(!QFile::exists(photo("00042.jpg")));
        QVERIFY(imgpath(customer).isEmpty());
        QVERIFY(frame->pixmap().isNull());

        // The camera button saves a captured photo, which then shows.
        installModalHook([](QDialog &d) {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTest::mouseClick(child<QPushButton>(d, "btnCapture"), Qt::LeftButton);
            drag(child<QLabel>(d, "Image1"), QPoint(10, 10), QPoint(110, 60));
            QTest::mouseClick(child<QPushButton>(d, "btnSave"), Qt::LeftButton);
        });
        // The click returns only after the capture window has closed, so the hook that drives that
        // window had to be installed first. Both windows have a button named btnCapture; this one
        // is the main window's.
        QTest::mouseClick(child<QPushButton>(main, "btnCapture"), Qt::LeftButton);
        QCOMPARE(imgpath(customer), QString("00042.jpg"));
        QVERIFY(!frame->pixmap().isNull());

        // A photo removed outside the program: an empty frame, and delete asks nothing.
        QFile::remove(photo("00042.jpg"));
        // Nothing tells the window that the file is gone. Moving to the other customer and back
        // makes it load the photo again.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Up);
        QVERIFY(frame->pixmap().isNull());
        // The count is taken before the click, so an equal count afterwards proves that no
        // question was shown.
        const int shown = store->prompter.shown.size();
        QTest::mouseClick(child<QPushButton>(main, "btnPhotoDel"), Qt::LeftButton);
        QCOMPARE(store->prompter.shown.size(), shown);
        main.close();
    }
};

QTEST_MAIN(TstCapture)
#include "tst_capture.moc"
