#pragma once

#include <QByteArray>
#include <QString>

namespace kivotra {

// The control bytes the card terminals frame their messages with.
namespace ctl {
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char SI = 0x0f;
inline constexpr char RS = 0x1e;
inline constexpr char US = 0x1f;
} // namespace ctl

// The block check: every byte XORed together.
char XorOf(const QByteArray &bytes);

// A frame as a line of the communication log: code page 949 text with the
// control bytes named, "<STX>C20<ETX>B", so the operator can read it.
QString FrameLogText(const QByteArray &frame);

// A two-digit field ("05"); larger values take more digits.
QByteArray TwoDigits(int value);

// The stripe of the TW2000 and KB101S cards holds five bytes for the customer
// number: a longer or shorter one would shift the counts behind it, and the
// card would read back as somebody else's. Checked before a card is issued.
bool FitsCardStripe(const QString &gono);
inline const QString CardNumberSizeMessage = QStringLiteral("카드에는 5자리 회원번호만 기록할 수 있습니다.");

} // namespace kivotra
