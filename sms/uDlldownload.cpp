/*
 * Passes its base a download request built from the destination and sets an object name.
 */
#include "sms/uDlldownload.h"

#include "sms/SmsLibraryDownload.h"

namespace kivotra {

TFrmDllDownLoad::TFrmDllDownLoad(const QString &destination, QWidget *parent)
    : TFrmDownload(SmsLibraryDownloadRequest(destination), parent)
{
    setObjectName(QStringLiteral("FrmDllDownLoad"));
}

} // namespace kivotra
