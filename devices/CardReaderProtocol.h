#pragma once

#include "customers/CardBuffer.h"

#include <QByteArrayView>
#include <QStringList>

namespace kivotra {

// A serial card-number reader sends one line of text per card, ended by CR.
// The characters are collected in the main window's card buffer (the one the
// customer grids type into).
//
// Adds the bytes to the buffer and gives the customer number of every line
// they complete, in order, cut by ReadStart and ReadEnd; the buffer then
// holds what follows the last CR. A line longer than the buffer (noise before
// a swipe) keeps its last characters and is looked up like any other: every
// complete line gives one lookup.
QStringList TakeReaderLines(CardBuffer &buffer, QByteArrayView bytes, int readStart, int readEnd);

} // namespace kivotra
