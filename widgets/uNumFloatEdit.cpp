#include "widgets/uNumFloatEdit.h"

namespace kivotra {

TNumFloatEdit::TNumFloatEdit(QWidget *parent)
    : TNumEdit<long double>(-999999999999.0L, 999999999999.0L, QStringLiteral("%12.0n"), parent)
{}

} // namespace kivotra
