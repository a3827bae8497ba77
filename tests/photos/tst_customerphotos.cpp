/*
 * Checks how a customer's photo is imported, named, shown and deleted, and how an area marked with
 * the mouse is cut from a camera frame. Each import test writes a source file of its own, calls
 * ImportCustomerPhoto and then compares the photo folder with the Imgpath stored for the customer,
 * since file and name have to change together or not at all. Helpers build valid pictures and also
 * damaged ones whose headers claim a huge size. The JPEG check and the CaptureArea arithmetic are
 * tested directly, on bytes and images in memory.
 */
#include "customers/CustomerRecords.h"
#include "photos/CaptureArea.h"
#include "photos/CustomerPhotos.h"
#include "photos/JpegCheck.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// The format has to be named because a buffer has no file name from which QImage could tell it.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A gradient, so the compressed data varies over the picture. With w = 64 the red value at x = 32
// is 32 * 255 / 64 = 127.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

// A BMP header that claims a picture of w by h pixels, with no pixels after it.
QByteArray claimedBmp(int w, int h)
{
    // The first 54 bytes are the 14-byte file header and the 40-byte info header, so the pixels
    // are cut off. Width and height are 32-bit numbers at offsets 18 and 22, and memcpy writes
    // them in the host's byte order, which fits the format on a little-endian machine.
    QByteArray b = encoded(picture(8, 8), "bmp").left(54);
    auto put = [&](int at, qint32 v) { memcpy(b.data() + at, &v, 4); };
    put(18, w);
    put(22, h);
    return b;
}

// A JPEG whose frame header claims w by h pixels over the scan data of a small one.
QByteArray claimedJpeg(int w, int h)
{
    QByteArray b = encoded(picture(8, 8), "jpeg");
    // Finds the baseline frame header. After the two marker bytes come two of length and one of
    // precision, then height and width with the high byte first: 60000 is 0xEA60 and is written as
    // EA, 60.
    const int sof = b.indexOf("\xff\xc0");
    b[sof + 5] = char(h >> 8);
    b[sof + 6] = char(h & 0xff);
    b[sof + 7] = char(w >> 8);
    b[sof + 8] = char(w & 0xff);
    return b;
}

// Replaces what the file held. The QFile closes at the end of the function, so the bytes can be
// read back at once by the caller.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty file, so compare it with
// content that is not empty.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstCustomerPhotos : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    QString photos;  // the photo folder
    QString sources; // the operator's files
    qint64 customer = 0;

    // Returns the record number, Num, which is not the customer number gono. With no imgpath
    // given, the customer starts without a photo.
    qint64 addCustomer(const QString &gono, const QString &imgpath = {})
    {
        QVariantMap v = NewCustomerValues(gono, "고객", QDate(2026, 1, 1));
        v["Imgpath"] = imgpath;
        return InsertRecord(Store(), "Gomast", v);
    }
    QString imgpath(qint64 num) { return scalar("SELECT Imgpath FROM Gomast WHERE Num = ?", {num}).toString(); }
    // Writes into a folder apart from the photo folder, so listings of the photo folder are not
    // disturbed by the input files.
    QString source(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(sources).filePath(name);
        write(path, bytes);
        return path;
    }
    // Every file under the test's folders, with its content's size.
    QStringList everyFile()
    {
        QStringList files;
        QDirIterator it(store->folders.program(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Paths with a Data folder in them are left out of the comparison.
            if (!it.filePath().contains("/Data/"))
                files << it.filePath() + ":" + QString::number(it.fileInfo().size());
        }
        // QDirIterator promises no order, so the list is sorted to make two snapshots comparable.
        files.sort();
        return files;
    }

private Q_SLOTS:
    // Only the sources folder is created. The photo folder does not exist yet, so a first import
    // has to make it, and a test that needs it earlier creates it itself.
    void init()
    {
        store = std::make_unique<TestStore>();
        photos = store->folders.file("Images");
        sources = store->folders.file("sources");
        QDir().mkpath(sources);
        customer = addCustomer("00042");
    }
    void cleanup() { store.reset(); }

    void bmpIsStoredAsJpegAndJpegUnchanged()
    {
        QCOMPARE(ImportCustomerPhoto(Store(), photos, customer, source("a.bmp", encoded(picture(64, 48), "bmp"))),
                 QString("00042.jpg"));
        QCOMPARE(imgpath(customer), QString("00042.jpg"));
        QImageReader stored(QDir(photos).filePath("00042.jpg"));
        QCOMPARE(stored.format(), QByteArray("jpeg"));
        QCOMPARE(stored.size(), QSize(64, 48));

        // A JPEG, even one named .bmp, is copied byte for byte over the old photo.
        const QByteArray jpeg = encoded(picture(40, 30), "jpeg");
        // The name says .bmp but the content is JPEG, and the content decides. The customer's own
        // earlier photo is replaced under the same name, without a numbered suffix.
        ImportCustomerPhoto(Store(), photos, customer, source("b.bmp", jpeg));
        QCOMPARE(read(QDir(photos).filePath("00042.jpg")), jpeg);
        // The 40 by 30 photo is stretched to exactly the size asked for, not fitted inside it.
        QCOMPARE(LoadPhotoForDisplay(QDir(photos).filePath("00042.jpg"), QSize(110, 130)).size(), QSize(110, 130));
    }

    void badFilesAreRefusedAndChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray jpeg = encoded(picture(200, 150), "jpeg");
        QTest::newRow("text named .jpg")
            << QByteArray("hello, not a picture\n") << "사진 파일을 읽을 수 없습니다.";
        // The header is whole and only picture data is missing, so the message speaks of a damaged
        // file rather than an unreadable one.
        QTest::newRow("truncated jpeg") << jpeg.left(jpeg.size() / 2) << "사진 파일이 손상되었습니다.";
        QTest::newRow("png") << encoded(picture(20, 20), "png") << PhotoKindMessage;
        // The length is passed because the data contains zero bytes; without it QByteArray would
        // stop at the first of them.
        QTest::newRow("gif") << QByteArray(
            "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01"
            "\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
            43) << PhotoKindMessage;
        QTest::newRow("1x1 bmp") << encoded(picture(1, 1), "bmp")
                                 << "사진이 너무 작습니다.\r\r8 X 8 픽셀 이상의 사진을 넣으세요.";
        QTest::newRow("60000x60000 bmp header") << claimedBmp(60000, 60000) << "사진 파일을 읽을 수 없습니다.";
        // A small file that claims 3,600,000,000 pixels. The message repeats the claimed size, so
        // it has to come from the header and not from a decoded picture.
        QTest::newRow("60000x60000 jpeg header")
            << claimedJpeg(60000, 60000) << "사진이 너무 큽니다. (60000 X 60000 픽셀)";
        QTest::newRow("empty file") << QByteArray() << "사진 파일을 읽을 수 없습니다.";
    }
    void badFilesAreRefusedAndChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Without a GIF reader the file could not be recognised as a picture of another kind, and
        // the expected message would not apply.
        if (QByteArray(QTest::currentDataTag()) == "gif" && !QImageReader::supportedImageFormats().contains("gif"))
            QSKIP("no GIF reader");
        // The customer has a photo that must survive the refusal.
        const QByteArray kept = encoded(picture(16, 16), "jpeg");
        QDir().mkpath(photos);
        write(QDir(photos).filePath("00042.jpg"), kept);
        UpdateRecord(Store(), "Gomast", customer, {{"Imgpath", "00042.jpg"}});
        const QString file = source("photo.jpg", bytes);
        // Taken after the input file is written, so the source is covered too. Comparing again
        // after the refusal would also show a temporary file left behind.
        const QStringList before = everyFile();
        try {
            ImportCustomerPhoto(Store(), photos, customer, file);
            // Reached only when no exception was thrown.
            QFAIL("accepted");
        } catch (const PhotoError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(everyFile(), before);
        // The snapshot holds names and sizes only, so the content of the kept photo is compared
        // separately.
        QCOMPARE(read(QDir(photos).filePath("00042.jpg")), kept);
        QCOMPARE(imgpath(customer), QString("00042.jpg"));
    }

    void anUnwritableFolderIsReported()
    {
        // With an ordinary file at that path the folder cannot be created, which is the first of
        // the two failures tested.
        write(photos, "a file where the folder should be");
        try {
            ImportCustomerPhoto(Store(), photos, customer, source("a.bmp", encoded(picture(20, 20), "bmp")));
            QFAIL("accepted");
        } catch (const PhotoError &e) {
            QVERIFY(e.message().startsWith("사진 폴더를 만들 수 없습니다."));
        }
        QVERIFY(imgpath(customer).isEmpty());
        QFile::remove(photos);
        QDir().mkpath(photos);
        // Now the folder exists but cannot be written to, so the import gets past the folder step
        // and fails on saving the file.
        QFile::setPermissions(photos, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The superuser is not held back by permission bits, so the second failure cannot be
        // produced there.
        if (QFileInfo(photos).isWritable()) // running as root
            QSKIP("the folder cannot be made read-only here");
        try {
            ImportCustomerPhoto(Store(), photos, customer, source("a.bmp", encoded(picture(20, 20), "bmp")));
            QFAIL("accepted");
        } catch (const PhotoError &e) {
            QVERIFY(e.message().startsWith("사진 파일을 저장할 수 없습니다."));
        }
        QFile::setPermissions(photos, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(imgpath(customer).isEmpty());
    }

    // Customer numbers and stored names never reach outside the photo folder.
    void hostileNamesStayInsideThePhotoFolder_data()
    {
        QTest::addColumn<QString>("gono");
        QTest::addColumn<QString>("stored");
        QTest::newRow("slash") << "../x"
                               << "../victim.jpg";
        QTest::newRow("backslash") << "a\\b"
                                   << "..\\victim.jpg";
        QTest::newRow("dot dot") << ".."
                                 << "..";
        QTest::newRow("absolute") << "/tmp/x"
                                  << "/tmp/victim.jpg";
        QTest::newRow("control") << QString("a\nb") << QString("victim\x01.jpg");
    }
    void hostileNamesStayInsideThePhotoFolder()
    {
        QFETCH(QString, gono);
        QFETCH(QString, stored);
        QVERIFY(!IsBarePhotoName(stored));
        // An empty path is how PhotoFile refuses a name that is not bare.
        QVERIFY(PhotoFile(photos, stored).isEmpty());
        // A file the stored name points at outside the folder stays.
        const QString victim = store->folders.file("victim.jpg");
        // This file lies beside the photo folder, just where "../victim.jpg" from the slash row
        // would lead.
        write(victim, "keep me");
        const qint64 num = addCustomer(gono, stored);
        QVERIFY(!DeleteCustomerPhoto(Store(), photos, num));
        QCOMPARE(read(victim), QByteArray("keep me"));
        // A refused delete leaves the stored name in the record as it was.
        QCOMPARE(imgpath(num), stored);
        // A new photo gets a bare name of the customer's own.
        const QString name =
            ImportCustomerPhoto(Store(), photos, num, source("a.bmp", encoded(picture(20, 20), "bmp")));
        // A customer number that cannot serve as a file name is replaced by the record number: for
        // Num 7 the photo is called photo7.jpg.
        QCOMPARE(name, QString("photo%1.jpg").arg(num));
        QVERIFY(QFile::exists(QDir(photos).filePath(name)));
        // The new photo is the only file in the folder.
        QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList{name});
    }

    void aRenumberedCustomersPhotoIsNotOverwritten()
    {
        // Customer 00042 was renumbered and still holds 00041.jpg; the new 00041 gets a name of its own.
        UpdateRecord(Store(), "Gomast", customer, {{"Imgpath", "00041.jpg"}});
        QDir().mkpath(photos);
        const QByteArray kept = encoded(picture(16, 16), "jpeg");
        write(QDir(photos).filePath("00041.jpg"), kept);
        const qint64 other = addCustomer("00041");
        // 00041.jpg belongs to another customer, so the name gets the suffix -2. This differs from
        // importing again for the same customer, where the old file is replaced.
        QCOMPARE(ImportCustomerPhoto(Store(), photos, other, source("a.bmp", encoded(picture(20, 20), "bmp"))),
                 QString("00041-2.jpg"));
        QCOMPARE(read(QDir(photos).filePath("00041.jpg")), kept);
        QCOMPARE(imgpath(other), QString("00041-2.jpg"));
    }

    void deleteRemovesTheFileAndTheName()
    {
        ImportCustomerPhoto(Store(), photos, customer, source("a.bmp", encoded(picture(20, 20), "bmp")));
        QVERIFY(DeleteCustomerPhoto(Store(), photos, customer));
        QVERIFY(!QFile::exists(QDir(photos).filePath("00042.jpg")));
        QVERIFY(imgpath(customer).isEmpty());
        // A file removed outside the program: nothing to delete, the name stays.
        ImportCustomerPhoto(Store(), photos, customer, source("a.bmp", encoded(picture(20, 20), "bmp")));
        QFile::remove(QDir(photos).filePath("00042.jpg"));
        // With the file already gone the call returns false and Imgpath keeps its value, unlike
        // the successful delete above, which empties it.
        QVERIFY(!DeleteCustomerPhoto(Store(), photos, customer));
        QCOMPARE(imgpath(customer), QString("00042.jpg"));
        QVERIFY(LoadPhotoForDisplay(PhotoFile(photos, "00042.jpg"), QSize(110, 130)).isNull());
    }

    void jpegCheckNeedsEveryScanline()
    {
        const QByteArray jpeg = encoded(picture(64, 64), "jpeg");
        QVERIFY(JpegDecodesWhole(jpeg));
        // Only the last 40 bytes are missing, so the header and most of the picture still decode;
        // the check has to run to the end to notice.
        QVERIFY(!JpegDecodesWhole(jpeg.left(jpeg.size() - 40)));
        QVERIFY(!JpegDecodesWhole(jpeg.left(100)));
        QVERIFY(!JpegDecodesWhole("not a jpeg"));
    }

    void captureAreaFollowsTheMouse_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("saved");
        // The columns are the two drag points, the size of the camera frame, the marked size on
        // screen and the size cut out. The cut is two less each way than the mark: 100 by 50 gives
        // 98 by 48.
        QTest::newRow("left to right") << QPoint(10, 10) << QPoint(110, 60) << QSize(318, 238) << QSize(100, 50)
                                       << QSize(98, 48);
        QTest::newRow("right to left") << QPoint(110, 60) << QPoint(10, 10) << QSize(318, 238) << QSize(100, 50)
                                       << QSize(98, 48);
        // The frame has twice the size of the 318 by 238 box, so the cut is scaled up after the
        // two pixels are taken off: 98 * 2 = 196 and 48 * 2 = 96.
        QTest::newRow("twice the box") << QPoint(10, 10) << QPoint(110, 60) << QSize(636, 476) << QSize(100, 50)
                                       << QSize(196, 96);
        // The end point is held inside the picture: x = 900 becomes 317 and y = -50 becomes 0,
        // which gives 317 - 300 = 17 wide and 200 - 0 = 200 high.
        QTest::newRow("clamped to the picture")
            << QPoint(300, 200) << QPoint(900, -50) << QSize(318, 238) << QSize(17, 200) << QSize(15, 198);
        // Two less than a width of 2 leaves nothing to cut. The invalid QSize() in this row stands
        // for a null image.
        QTest::newRow("two pixels") << QPoint(10, 10) << QPoint(12, 60) << QSize(318, 238) << QSize(2, 50)
                                    << QSize();
    }
    void captureAreaFollowsTheMouse()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QSize, frame);
        QFETCH(QSize, shown);
        QFETCH(QSize, saved);
        // The box is the size of the picture on screen and stays the same in each row, while the
        // frame to cut from may be larger.
        CaptureArea area(QSize(318, 238));
        area.mouseDown(from);
        // A stop on the way, which must leave no trace: only the last position before the release
        // counts.
        area.mouseMove(QPoint(50, 50));
        area.mouseMove(to);
        area.mouseUp();
        QCOMPARE(area.shownSize(), shown);
        const QImage cut = area.cut(picture(frame.width(), frame.height()));
        // A null QImage reports 0 by 0 while QSize() is -1 by -1, so the invalid size is
        // translated before comparing.
        QCOMPARE(cut.size(), saved.isValid() ? saved : QSize(0, 0));
        // A click without a drag marks nothing.
        area.mouseDown(from);
        // Pressing again discards the area marked before, and releasing without a move leaves it
        // at 0 by 0.
        area.mouseUp();
        QCOMPARE(area.shownSize(), QSize(0, 0));
        QVERIFY(area.cut(picture(318, 238)).isNull());
    }
};

QTEST_MAIN(TstCustomerPhotos)
#include "tst_customerphotos.moc"
