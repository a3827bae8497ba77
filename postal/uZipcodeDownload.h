#pragma once

#include "network/uDownload.h"

namespace kivotra {

// The postal-code download: the maker's directory table fetched from the
// download server, read and checked whole, then put in place of the stored
// directory in one transaction. Anything that is no whole directory leaves
// the stored one as it was.
class TFrmZipcodeDownload : public TFrmDownload {
    Q_OBJECT
public:
    explicit TFrmZipcodeDownload(QWidget *parent = nullptr);

    // The rows the last download put in place; 0 before one did.
    int installedRows() const { return m_rows; }

private:
    DownloadRequest Request();
    // Installs the body; the refusal to show when it is no directory.
    std::optional<QString> Install(const QByteArray &body);

    int m_rows = 0;
};

} // namespace kivotra
