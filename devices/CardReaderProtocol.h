#pragma once

#include "customers/CardBuffer.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kivotra {

// A serial card-number reader sends one line of text per card, ended by CR.
// The characters are collected in the main window's card buffer (the one the
// customer grids type into).
//
// Adds the bytes of one read to the buffer and gives the customer number, cut
// by ReadStart and ReadEnd, of the first sound line they complete; the buffer
// then holds what follows the last CR. One read gives at most one lookup: a
// second line in the same read (a double swipe) is dropped, so one swipe can
// never open a second sale. A line holding a control byte or a byte outside
// ASCII is line noise: it is dropped and logged, never looked up. A line
// longer than the buffer (noise before a swipe) keeps its last characters.
std::optional<QString> TakeReaderLine(CardBuffer &buffer, QByteArrayView bytes, int readStart, int readEnd);

} // namespace kivotra
