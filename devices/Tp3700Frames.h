#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace kivotra {

// What the TP3700 driver is told once per configuration.
struct Tp3700Settings {
    int NumberFormat = 0; // 0: 7-digit customer numbers, 1: 9-digit
    int PrintMode = 1;
    int DownloadId = 1; // 1 .. 999, sent with every issued card
    QDateTime Time;
};

// A card to issue: the stripe's fields and the six header lines printed on it.
struct Tp3700IssueRecord {
    int CardMode = 1;   // 1 normal card; 3 mark card
    int IssueDigit = 0; // the customer's issue count modulo 10
    quint32 CustomerNumber = 0;
    quint32 Sum = 0;              // the point balance, never below 0
    std::array<QString, 6> Lines; // up to 50 bytes of code page 949 each
};

// One sale line printed on an issued card.
struct Tp3700PrintRecord {
    int Line = 0; // advanced by the driver before it is sent
    quint32 Sum = 0;
    QString Text;
};

// An issued card's data as the terminal reads it.
struct Tp3700CardRecord {
    int CardType = 0; // 1 normal card, 3 mark card
    int IssueDigit = 0;
    quint32 CustomerNumber = 0;
    int Line = 0; // the last printed line
    quint32 Sum = 0;

    bool operator==(const Tp3700CardRecord &) const = default;
};

// A value keyed in on the terminal: its length without spaces and the text.
struct Tp3700KeyedInput {
    int Length = 0;
    QByteArray Text;
};

namespace tp3700 {

inline constexpr int LineBytes = 50;             // every text line printed on a card
inline constexpr int LcdBytes = 30;              // the display's two rows of 15
inline constexpr quint32 SumLimit = 100'000'000; // sums are 8 digits

// STX, the letter, the parameters, ETX and the XOR of everything before.
QByteArray Frame(char letter, const QByteArray &params = {});

// The bytes cut to the width without splitting a two-byte character, then
// padded with spaces to it.
QByteArray FitBytes(const QByteArray &bytes, int width);

// A printed line: code page 949 cut to 50 bytes at a character boundary,
// padded with spaces, in Johab.
QByteArray CardLine(const QString &text);

// The display text: the first text in 15 bytes, then the second, 30 in all.
QByteArray LcdText(const QByteArray &first, const QByteArray &second);

// The parameters of the issue and print frames, checked by the driver first.
QByteArray IssueParams(const Tp3700IssueRecord &record, const Tp3700Settings &settings);
QByteArray PrintParams(const Tp3700PrintRecord &record);

// The card data of a "g" or "r" reply: 24 characters for number format 0, 26
// for format 1. 'F' when the length or a number field is wrong, 'G' for a
// card type other than normal or mark.
struct CardDataResult {
    std::optional<Tp3700CardRecord> card;
    char error = 0;
};
CardDataResult ParseCardData(const QByteArray &data, int numberFormat);

// The six header lines of a newly issued card.
std::array<QString, 6> IssueLines(quint32 customerNumber, int issueCount, const QString &name,
                                  const QString &title);

// A sale line: a space, MMDD, then amount, points and balance in columns.
QString SaleLineText(const QString &gdate, double outPay, double points, double balance);

// The number of a text of digits only; none for anything else.
std::optional<quint32> DigitsValue(const QByteArray &digits);

} // namespace tp3700
} // namespace kivotra
