#pragma once

#include "widgets/WidgetNumEdit.h"

namespace kivotra {

// A box for an extended-precision number, by default within
// ±999,999,999,999: the amounts of the SMS and analysis windows.
class TNumFloatEdit : public TNumEdit<long double> {
    Q_OBJECT
public:
    explicit TNumFloatEdit(QWidget *parent = nullptr);
};

} // namespace kivotra
