#pragma once

#include "foundation/Prompter.h"

#include <QString>

namespace kivotra {

class CardBuffer;

// What the device connections need from the main window. The main window
// implements it; every call runs on the user-interface thread.
class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    // The main window is the program's current window: no other window of
    // the program (a sale window, a dialog) is in front of it.
    virtual bool IsActiveForm() const = 0;
    // Restores the program when minimised and raises it over other programs.
    virtual void BringToFront() = 0;

    // The card buffer the customer grids type into; serial readers share it.
    virtual CardBuffer &CardNumberBuffer() = 0;
    // A card of a known customer was read: make the customer current (the
    // list refreshed when it is not in it yet), then run the sale button "판매"
    // when it is enabled. Never while a long operation runs: the devices drop
    // or hold their cards until it is over.
    virtual void SellToCardCustomer(qint64 customerNum) = 0;
    // A swiped card whose number no customer has: the main window offers to
    // register it ("미등록 고객입니다.\r\r신규로 등록 할까요?..") and, on Yes,
    // opens the customer form for a new customer with this number.
    virtual void UnknownCard(const QString &number) = 0;
    // A message of the devices for the operator (a refused card, a terminal
    // error, a port that would not open), shown by the main window in a box.
    virtual void ShowMessage(const QString &text, Prompter::Kind kind) = 0;

    // Caller ID: the window title, the last caller's customer number (empty
    // for nobody), and the move to that customer ("마지막 걸려온 전화번호
    // 고객으로 이동").
    virtual void SetCaption(const QString &title) = 0;
    virtual void SetLastCallerNumber(const QString &gono) = 0;
    virtual void MenuFindCidTelClick() = 0;
    virtual void EnableFindCidTel() = 0;

    // "읽기" and "배출".
    virtual void EnableTerminalButtons(bool enabled) = 0;
    // One line in the communication log panel, when it is shown.
    virtual void Log(const QString &line) = 0;
};

} // namespace kivotra
