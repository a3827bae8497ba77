#pragma once

#include <QPixmap>
#include <QSize>

namespace kivotra {

// The festive picture over the birthday windows: a sky with balloons, drawn so
// the program needs no image file.
QPixmap CelebrationPicture(const QSize &size);

} // namespace kivotra
