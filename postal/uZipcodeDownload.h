#pragma once

#include "network/uDownload.h"

namespace kivotra {

// The postal-code download: the maker's directory table fetched from the
// download server, verified as the directory by its signed manifest, read and
// checked whole, then put in place of the stored directory in one transaction
// together with the table file beside the store. Anything that is no whole
// directory, or a file that cannot be saved, leaves both as they were.
class TFrmZipcodeDownload : public TFrmDownload {
    Q_OBJECT
public:
    explicit TFrmZipcodeDownload(QWidget *parent = nullptr);

    // The rows the last download put in place; 0 before one did.
    int installedRows() const { return m_rows; }

private:
    DownloadRequest Request();
    // Installs the body and its table file; the refusal to show when it is no directory.
    std::optional<QString> Install(const QByteArray &body, const QString &tableFile);

    int m_rows = 0;
};

} // namespace kivotra
