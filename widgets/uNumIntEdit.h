#pragma once

#include "widgets/WidgetNumEdit.h"

namespace kivotra {

// A box for a 64-bit whole number, by default within ±2,147,483,647.
class TNumIntEdit : public TNumEdit<qint64> {
    Q_OBJECT
public:
    explicit TNumIntEdit(QWidget *parent = nullptr);
};

} // namespace kivotra
