/*
 * Builds the bytes two serial devices send: card data ended by a lone CR, and a call message whose
 * lines end in CR LF.
 */
#include "DeviceMessages.h"

namespace kivotra::tools {

QByteArray CardReaderLine(const QByteArray &cardData)
{
    return cardData + '\r';
}

QByteArray CallerIdMessage(const QByteArray &number, const QDateTime &when)
{
    return "SEEID\r\nDate:" + when.toString(QStringLiteral("MM-dd")).toLatin1()
        + "\r\nTime:" + when.toString(QStringLiteral("hh:mm")).toLatin1() + "\r\nNumber:" + number + "\r\nEnd\r\n";
}

} // namespace kivotra::tools
