#pragma once

#include "foundation/OperationError.h"

#include <QImage>
#include <QSize>
#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// Customer photos: JPEG files in the photo folder, the customer row keeping
// only the bare file name in Imgpath. A name is only ever used inside the
// photo folder, whatever a customer number or a stored name holds.

// A photo the operator cannot use (wrong kind, damaged, too large or small,
// an unwritable folder); message() is the text to show.
class PhotoError : public OperationError {
public:
    using OperationError::OperationError;
};

// The message for a picture that is neither BMP nor JPEG.
inline const QString PhotoKindMessage = QStringLiteral("파일을 형식이 BMP 또는 JPG 형식만 지원됩니다.");

// Photos narrower or lower than this are refused.
inline constexpr int MinimumPhotoSide = 8;

// True for a name that stays inside the photo folder: not empty, no folder
// separator, no "..", no control character.
bool IsBarePhotoName(const QString &name);

// The file a stored name stands for inside the folder; empty when the name is
// empty or not a bare one.
QString PhotoFile(const QString &folder, const QString &imgpath);

// The picture of a photo file decoded at the given size (stretched to it);
// a null image for a missing, unreadable or oversized file.
QImage LoadPhotoForDisplay(const QString &file, const QSize &size);

// Imports a BMP (stored as JPEG) or a JPEG (checked by a full decode, stored
// unchanged) as the customer's photo and stores its name once the file is
// whole. Gives the name. Throws PhotoError or StoreError; on either the
// customer's stored photo is as it was.
QString ImportCustomerPhoto(QSqlDatabase db, const QString &folder, qint64 customerNum, const QString &sourceFile);

// Stores a picture (a captured frame) as the customer's photo, as above.
QString SaveCustomerPhoto(QSqlDatabase db, const QString &folder, qint64 customerNum, const QImage &picture);

// Deletes the customer's photo file and clears the stored name. False, with
// nothing changed, when the stored name names no file in the folder.
// Throws PhotoError when the file cannot be removed, StoreError.
bool DeleteCustomerPhoto(QSqlDatabase db, const QString &folder, qint64 customerNum);

} // namespace kivotra
