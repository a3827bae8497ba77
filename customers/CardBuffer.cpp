/*
 * Collects characters until '\r', then passes them to CutCardNumber and empties the buffer for the
 * next number.
 */
#include "customers/CardBuffer.h"

#include "customers/CustomerRecords.h"

namespace kivotra {

CardBuffer::Result CardBuffer::keyPress(QChar c, int readStart, int readEnd)
{
    if (c != QLatin1Char('\r')) {
        append(QString(c));
        return {};
    }
    if (m_text.isEmpty())
        return {Action::SaleForCurrent, {}};
    Result r{Action::Lookup, CutCardNumber(m_text, readStart, readEnd)};
    m_text.clear();
    return r;
}

void CardBuffer::append(const QString &text)
{
    // With 250 characters held, 10 more add only their first 6.
    m_text += text.left(Capacity - m_text.size());
}

} // namespace kivotra
