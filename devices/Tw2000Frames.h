#pragma once

#include "devices/CardCustomer.h"

#include <QByteArray>
#include <QString>

namespace kivotra::tw2000 {

// Host-to-terminal commands of the TW2000/ZP2000 rewritable-card terminals.
inline constexpr char Reset[] = "C00";        // the eject button, and after an error reply
inline constexpr char StartCommand[] = "C20"; // start: configuration and the read button
inline constexpr char GiveBack[] = "C30";     // return the card
inline constexpr char ReadStripe[] = "C61";
inline constexpr char WriteStripe[] = "C70";
inline constexpr char PrintHeader[] = "C90";
inline constexpr char PrintSale[] = "C91";

// STX, command and parameters, ETX, and the XOR of everything after STX.
// Parameters are code page 949 bytes.
QByteArray Frame(const char *command, const QByteArray &params = {});

// What "C70" writes on the stripe: "1" (card in use), the card number, the
// issue count and the row of the last printed sale line.
QByteArray StripeParams(const QString &cardNumber, int issueCount, int lastRow);

// The printable surface: rows 00 to 04 hold the header of a newly issued
// card, rows 05 to 26 one sale each.
inline constexpr int FirstSaleRow = 5;
inline constexpr int LastRow = 26;
// The print parameters (row number and the line) of each row.
QByteArray MemberNumberLine(const QString &cardNumber, int issueCount); // row 00
QByteArray MemberNameLine(const QString &name);                         // row 01
QByteArray TitleLine(const QString &title);                             // row 02
QByteArray SeparatorLine();                                             // row 03
QByteArray ColumnHeaderLine();                                          // row 04
QByteArray SaleLine(int row, const CardSale &sale, double balance);

// What the positive reply to "C61" says about the card.
struct StripeRead {
    enum class Kind {
        Blank,   // nothing written: the card waits to be issued
        Damaged, // marked in use, but its counts are no numbers or no sale row
        InUse,
    };
    Kind kind = Kind::Blank;
    QString cardNumber;
    int issueCount = 0;
    int lastRow = 0;
};
// The stripe starts at the reply's seventh byte (STX counted as the first).
StripeRead ParseStripe(const QByteArray &reply);

// The message for an error code of a negative reply; empty for unknown codes.
QString ErrorMessage(const QByteArray &code);
// A negative reply's code: its fifth and sixth bytes.
QByteArray ErrorCode(const QByteArray &reply);

} // namespace kivotra::tw2000
