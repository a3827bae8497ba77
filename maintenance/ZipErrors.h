#pragma once

#include "maintenance/MaintenanceProgress.h"

#include <QString>
#include <zip.h>

namespace kivotra {

// What went wrong in libzip, in the operator's words. libzip's own text
// ("Not a zip archive") is kept as the error's detail, for the log.
QString ZipErrorText(int zipErrorCode);

// MaintenanceError "<what>\r\r<the reason in Korean>", libzip's text as its
// detail.
MaintenanceError ZipFailure(const QString &what, zip_error_t *error);
MaintenanceError ZipFailure(const QString &what, int zipErrorCode);

} // namespace kivotra
