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

} // namespace kivotra
