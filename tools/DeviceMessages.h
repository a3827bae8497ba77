#pragma once

#include <QByteArray>
#include <QDateTime>

namespace kivotra::tools {

// What a card-number reader sends for one swiped card: the card's data and CR.
QByteArray CardReaderLine(const QByteArray &cardData);

// What a caller-ID box sends for one incoming call: a few lines of its own,
// the line "Number:" with the caller's number, and the end mark "End".
QByteArray CallerIdMessage(const QByteArray &number, const QDateTime &when);

} // namespace kivotra::tools
