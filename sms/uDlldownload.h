#pragma once

#include "network/uDownload.h"

namespace kivotra {

// "DLL 다운받기": offers the provider's library when it is missing. OK once
// the button was pressed (whether or not the library came); closing the
// window gives Cancel and nothing is fetched.
class TFrmDllDownLoad : public TFrmDownload {
    Q_OBJECT
public:
    // destination: where the library is loaded from.
    explicit TFrmDllDownLoad(const QString &destination, QWidget *parent = nullptr);
};

} // namespace kivotra
