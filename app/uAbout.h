#pragma once

#include <QDialog>

namespace kivotra {

// The information window: program version, the computer's memory and the
// seller's contact details.
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);
};

} // namespace kivotra
