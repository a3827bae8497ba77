#pragma once

#include "devices/CardCustomer.h"

#include <QByteArray>
#include <QString>

namespace kivotra::kb101s {

// Frames to the KB101S: STX, "C", two digits, parameters, ETX, and nothing
// after the ETX (no block check).
QByteArray Frame(const QByteArray &command);

// The frame the configuration sends: the TW2000 family's reset "C00" with its
// block check, 02 43 30 30 03 40.
QByteArray StartFrame();

QByteArray AnswerCardFrame();  // "C10": a card was reported
QByteArray WaitForCardFrame(); // "C14": wait for a card and read it
QByteArray GiveBackFrame();    // "C20"
QByteArray AnswerReadyFrame(); // "C61": the answer to STX "P6100" ETX

// "C40": the stripe "1", card number, issue count and row (two digits each)
// and twenty "0".
QByteArray WriteStripeFrame(const QByteArray &cardNumber, int issueCount, int row);

// What the card shows: the five header rows and one row per sale.
struct CardHeader {
    QString CardNumber;
    int IssueCount = 0;
    QString Name;
    QString Title; // the shop's name
};

// "C50": one print row (two digits), its separator byte (US or RS), the two
// digits and the text, as the card's rows 00 to 04 take them.
QByteArray PrintHeaderFrame(int row, const CardHeader &header);
// A sale on a row from 05: MMDD, then amount, points and the balance after
// the sale, each right-aligned in 13 with thousands separators.
QByteArray PrintSaleFrame(int row, const CardSale &sale, double balance);

// The terminal's message for an error code of a negative reply; empty for a
// code it does not list.
QString ErrorMessage(const QByteArray &code);

// The code whose message fits a card whose stripe cannot be read as ours.
inline constexpr char DamagedStripeCode[] = "12";

} // namespace kivotra::kb101s
