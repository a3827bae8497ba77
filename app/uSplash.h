#pragma once

#include <QWidget>

namespace kivotra {

// The borderless picture shown while the store is prepared at start-up:
// pic/splash.jpg of the program folder when present, else the built-in one.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace kivotra
