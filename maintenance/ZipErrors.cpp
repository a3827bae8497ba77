/*
 * Turns libzip error codes into Korean text for the operator and wraps them in a MaintenanceError.
 * Both ZipFailure forms end in the one taking a zip_error_t, which joins the caller's words to the
 * translated reason and passes libzip's own text along as the detail.
 */
#include "maintenance/ZipErrors.h"

namespace kivotra {

QString ZipErrorText(int zipErrorCode)
{
    switch (zipErrorCode) {
    case ZIP_ER_NOZIP: return QStringLiteral("ZIP 파일이 아닙니다.");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF: return QStringLiteral("ZIP 파일이 손상되었거나 중간에 잘렸습니다.");
    case ZIP_ER_CRC: return QStringLiteral("압축된 자료의 CRC가 맞지 않습니다.");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("압축된 자료가 손상되었습니다.");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("지원하지 않는 압축 방식입니다.");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("암호화된 ZIP 파일입니다.");
    case ZIP_ER_MULTIDISK: return QStringLiteral("여러 개로 나뉜 ZIP 파일은 쓸 수 없습니다.");
    case ZIP_ER_NOENT: return QStringLiteral("파일이 없습니다.");
    case ZIP_ER_OPEN: return QStringLiteral("파일을 열 수 없습니다.");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return QStringLiteral("파일을 읽을 수 없습니다.");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_REMOVE: return QStringLiteral("파일을 쓸 수 없습니다. 디스크 공간과 쓰기 권한을 확인하세요.");
    case ZIP_ER_MEMORY: return QStringLiteral("메모리가 부족합니다.");
    case ZIP_ER_CANCELLED: return QStringLiteral("작업을 취소하였습니다.");
    // A code without a case of its own keeps its number in the text, so the failure can still be
    // identified.
    default: return QStringLiteral("ZIP 파일을 처리하지 못했습니다. (오류 %1)").arg(zipErrorCode);
    }
}

MaintenanceError ZipFailure(const QString &what, zip_error_t *error)
{
    return MaintenanceError(what + QStringLiteral("\r\r") + ZipErrorText(zip_error_code_zip(error)),
                            QString::fromUtf8(zip_error_strerror(error)));
}

MaintenanceError ZipFailure(const QString &what, int zipErrorCode)
{
    // A bare code has no zip_error_t, so one is built here for the other overload. It must outlive
    // that call, because the text from zip_error_strerror belongs to the error object; fromUtf8
    // has copied it before zip_error_fini releases it.
    zip_error_t error;
    zip_error_init_with_code(&error, zipErrorCode);
    MaintenanceError failure = ZipFailure(what, &error);
    zip_error_fini(&error);
    return failure;
}

} // namespace kivotra
