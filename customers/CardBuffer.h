#pragma once

#include <QString>

namespace kivotra {

// The characters typed into the customer grids, or sent by a serial card
// reader, since the last lookup. Enter ends a number: the number is cut from
// what was collected by the settings ReadStart and ReadEnd.
class CardBuffer {
public:
    // Longer input is line noise or a stuck key: what overflows is dropped.
    static constexpr int Capacity = 256;

    enum class Action {
        None,           // the character was collected
        Lookup,         // look number up; the buffer is empty again
        SaleForCurrent, // Enter with nothing collected: sell to the current customer
    };
    struct Result {
        Action action = Action::None;
        QString number;
    };

    // A character typed or received; '\r' is Enter. Nothing is interpreted:
    // backspace and other control characters are collected like letters.
    Result keyPress(QChar c, int readStart, int readEnd);
    void append(const QString &text);
    void clear() { m_text.clear(); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace kivotra
