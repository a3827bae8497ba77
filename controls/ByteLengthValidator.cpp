/*
 * Measures text in code page 949 bytes rather than characters, refusing or cutting what exceeds
 * the limit.
 */
#include "controls/ByteLengthValidator.h"

#include "foundation/Cp949.h"

namespace kivotra {

ByteLengthValidator::ByteLengthValidator(int maxBytes, QObject *parent) : QValidator(parent), m_maxBytes(maxBytes)
{}

QValidator::State ByteLengthValidator::validate(QString &input, int &) const
{
    // Invalid, unlike Intermediate, makes a line edit reject the change outright.
    return cp949Length(input) <= m_maxBytes ? Acceptable : Invalid;
}

void ByteLengthValidator::fixup(QString &input) const
{
    input = cutToBytes(input, m_maxBytes);
}

} // namespace kivotra
