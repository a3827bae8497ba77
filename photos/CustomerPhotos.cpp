#include "photos/CustomerPhotos.h"

#include "photos/JpegCheck.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

namespace kivotra {

namespace {

// A larger source file is no photo anyone means to keep.
constexpr qint64 LargestSourceFile = 128 * 1024 * 1024;

const QString Unreadable = QStringLiteral("사진 파일을 읽을 수 없습니다.");

// True when decoding a picture of this size stays within Qt's allocation
// limit (four bytes a pixel), checked before anything is decoded.
bool decodable(const QSize &size)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return size.isValid() && (limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit);
}

void checkSize(const QSize &size)
{
    if (!size.isValid())
        throw PhotoError(Unreadable);
    if (!decodable(size))
        throw PhotoError(
            QStringLiteral("사진이 너무 큽니다. (%1 X %2 픽셀)").arg(size.width()).arg(size.height()));
    if (size.width() < MinimumPhotoSide || size.height() < MinimumPhotoSide)
        throw PhotoError(
            QStringLiteral("사진이 너무 작습니다.\r\r%1 X %1 픽셀 이상의 사진을 넣으세요.").arg(MinimumPhotoSide));
}

QByteArray encodeJpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg"); // the encoder's default quality
    if (!writer.write(picture))
        throw PhotoError(QStringLiteral("사진을 JPEG로 바꿀 수 없습니다."));
    return bytes;
}

// The customer's name for a new photo: the customer number and ".jpg",
// unless another customer still holds that name (a renumbered customer keeps
// the old one) or the number makes no bare name.
QString choosePhotoName(QSqlDatabase db, qint64 customerNum)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Gono FROM Gomast WHERE Num = ?"), {customerNum});
    if (!q.next())
        throw StoreError(QStringLiteral("고객 자료가 없습니다."));
    const QString gono = q.value(0).toString();
    const QString base =
        IsBarePhotoName(gono + QStringLiteral(".jpg")) ? gono : QStringLiteral("photo%1").arg(customerNum);
    for (int n = 1;; ++n) {
        const QString name = base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".jpg");
        QSqlQuery held = Exec(db, QStringLiteral("SELECT 1 FROM Gomast WHERE Imgpath = ? AND Num <> ? LIMIT 1"),
                              {name, customerNum});
        if (!held.next())
            return name;
    }
}

// Writes the file whole (or not at all), then stores its name.
QString storePhoto(QSqlDatabase db, const QString &folder, qint64 customerNum, const QByteArray &jpeg)
{
    const QString name = choosePhotoName(db, customerNum);
    if (!QDir().mkpath(folder))
        throw PhotoError(QStringLiteral("사진 폴더를 만들 수 없습니다.\r\r") + QDir::toNativeSeparators(folder));
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw PhotoError(QStringLiteral("사진 파일을 저장할 수 없습니다.\r\r") + QDir::toNativeSeparators(path)
                         + QStringLiteral("\r\r") + file.errorString());
    Transaction tx(db);
    UpdateRecord(db, QStringLiteral("Gomast"), customerNum, {{QStringLiteral("Imgpath"), name}});
    tx.commit();
    return name;
}

} // namespace

bool IsBarePhotoName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || name == QLatin1String("."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString PhotoFile(const QString &folder, const QString &imgpath)
{
    return IsBarePhotoName(imgpath) ? QDir(folder).filePath(imgpath) : QString();
}

QImage LoadPhotoForDisplay(const QString &file, const QSize &size)
{
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    if (!decodable(reader.size()))
        return {};
    // A JPEG decoder scales while it decodes: a large photo costs a fraction
    // of a full decode.
    reader.setScaledSize(size);
    return reader.read();
}

QString ImportCustomerPhoto(QSqlDatabase db, const QString &folder, qint64 customerNum, const QString &sourceFile)
{
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        throw PhotoError(Unreadable + QStringLiteral("\r\r") + QDir::toNativeSeparators(sourceFile));
    if (source.size() > LargestSourceFile)
        throw PhotoError(QStringLiteral("사진 파일이 너무 큽니다."));
    QByteArray bytes = source.readAll();
    source.close();

    // The kind comes from the content, never from the file's name.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray kind = reader.format();
    if (kind.isEmpty())
        throw PhotoError(Unreadable);
    if (kind != "jpeg" && kind != "bmp")
        throw PhotoError(PhotoKindMessage);
    checkSize(reader.size());
    if (kind == "jpeg") {
        if (!JpegDecodesWhole(bytes))
            throw PhotoError(QStringLiteral("사진 파일이 손상되었습니다."));
        return storePhoto(db, folder, customerNum, bytes);
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        throw PhotoError(QStringLiteral("사진 파일이 손상되었습니다."));
    return storePhoto(db, folder, customerNum, encodeJpeg(picture));
}

QString SaveCustomerPhoto(QSqlDatabase db, const QString &folder, qint64 customerNum, const QImage &picture)
{
    checkSize(picture.size());
    return storePhoto(db, folder, customerNum, encodeJpeg(picture));
}

bool DeleteCustomerPhoto(QSqlDatabase db, const QString &folder, qint64 customerNum)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Imgpath FROM Gomast WHERE Num = ?"), {customerNum});
    if (!q.next())
        return false;
    const QString file = PhotoFile(folder, q.value(0).toString());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    if (!QFile::remove(file))
        throw PhotoError(QStringLiteral("사진 파일을 지울 수 없습니다.\r\r") + QDir::toNativeSeparators(file));
    Transaction tx(db);
    UpdateRecord(db, QStringLiteral("Gomast"), customerNum, {{QStringLiteral("Imgpath"), QString()}});
    tx.commit();
    return true;
}

} // namespace kivotra
