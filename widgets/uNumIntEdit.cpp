#include "widgets/uNumIntEdit.h"

namespace kivotra {

TNumIntEdit::TNumIntEdit(QWidget *parent)
    : TNumEdit<qint64>(-2147483647, 2147483647, QStringLiteral("%10n"), parent)
{}

} // namespace kivotra
