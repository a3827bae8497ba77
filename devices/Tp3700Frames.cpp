/*
 * Builds the parameter fields of the TP3700 frames and reads card data back from its replies,
 * without touching the serial line or keeping any state. Numbers become zero-padded decimal fields
 * and printed text becomes 50-byte lines. The padding does not cut, so a number too wide for its
 * field shifts everything behind it and must be checked beforehand. Card data goes the other way,
 * by a layout chosen from the number format.
 */
#include "devices/Tp3700Frames.h"

#include "devices/TerminalFrames.h"
#include "text/Cp949.h"
#include "text/Johab.h"
#include "text/NumberFormat.h"
#include "text/TextHelpers.h"

namespace kivotra::tp3700 {

namespace {

QByteArray digits(quint64 value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Characters 8 .. of the card data by number format: where the customer
// number, line field and sum sit.
struct CardLayout {
    int size;
    int numberDigits;
};
// 24 is 7 leading characters, 7 of number, 2 of line and 8 of sum; 26 is the same with a 9-digit
// number.
constexpr CardLayout layouts[2] = {{24, 7}, {26, 9}};

} // namespace

QByteArray Frame(char letter, const QByteArray &params)
{
    QByteArray frame;
    frame.reserve(params.size() + 4);
    frame += ctl::STX;
    frame += letter;
    frame += params;
    frame += ctl::ETX;
    // The check covers STX and ETX too, so it is taken last: a bare 'C' frame gives 02 ^ 43 ^ 03 =
    // 42 hex, "B".
    frame += XorOf(frame);
    return frame;
}

QByteArray FitBytes(const QByteArray &bytes, int width)
{
    // Lead bytes of a two-byte character have the high bit, in code page 949
    // and in Johab alike.
    qsizetype end = 0;
    while (end < bytes.size()) {
        // With width 15, a two-byte character starting at offset 14 would end at 16, so it is
        // dropped and one space fills the row.
        const qsizetype next = end + ((static_cast<unsigned char>(bytes[end]) & 0x80) ? 2 : 1);
        if (next > width)
            break;
        end = next;
    }
    return bytes.left(end).leftJustified(width, ' ');
}

QByteArray CardLine(const QString &text)
{
    return TextToJohab(toCp949(cutToBytes(text, LineBytes)).leftJustified(LineBytes, ' '));
}

QByteArray LcdText(const QByteArray &first, const QByteArray &second)
{
    // The first text is fitted to its own row before the second is added, so its length cannot
    // move the start of the second row.
    return FitBytes(FitBytes(first, LcdBytes / 2) + second, LcdBytes);
}

QByteArray IssueParams(const Tp3700IssueRecord &record, const Tp3700Settings &settings)
{
    QByteArray params = QByteArray::number(record.CardMode) + QByteArray::number(record.IssueDigit)
        + digits(quint64(settings.DownloadId), 3)
        + digits(record.CustomerNumber, settings.NumberFormat == 1 ? 9 : 7) + "06" + digits(record.Sum, 8);
    for (const QString &line : record.Lines)
        params += CardLine(line);
    return params;
}

QByteArray PrintParams(const Tp3700PrintRecord &record)
{
    return TwoDigits(record.Line) + digits(record.Sum, 8) + CardLine(record.Text);
}

std::optional<quint32> DigitsValue(const QByteArray &text)
{
    // Nine digits at most keep the value within quint32: 999,999,999 fits, while ten digits might
    // not.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    return text.toUInt();
}

CardDataResult ParseCardData(const QByteArray &data, int numberFormat)
{
    const CardLayout layout = layouts[numberFormat == 1 ? 1 : 0];
    if (data.size() != layout.size)
        return {std::nullopt, 'F'};
    const char type = data[0];
    if (type != '1' && type != '3')
        return {std::nullopt, 'G'};
    // A damaged or foreign stripe: no number may be guessed from it.
    const auto issueDigit = DigitsValue(data.mid(1, 1));
    const auto number = DigitsValue(data.mid(7, layout.numberDigits));
    const auto line = DigitsValue(data.mid(7 + layout.numberDigits, 2));
    const auto sum = DigitsValue(data.mid(9 + layout.numberDigits, 8));
    if (!issueDigit || !number || !line || !sum)
        return {std::nullopt, 'F'};
    // The stripe's line field is 4 above the line used here: "10" is read as 6.
    return {Tp3700CardRecord{type - '0', int(*issueDigit), *number, int(*line) - 4, *sum}, 0};
}

std::array<QString, 6> IssueLines(quint32 customerNumber, int issueCount, const QString &name,
                                  const QString &title)
{
    const QString rule(49, QLatin1Char('='));
    // In code page 949 the words of the fifth line end at bytes 17, 31 and 45, where SaleLineText
    // ends its three columns.
    return {QStringLiteral("회원번호: ") + QString::number(customerNumber).rightJustified(5, QLatin1Char('0'))
                + QString(23, QLatin1Char(' ')) + QStringLiteral("( ") + QString::number(issueCount)
                + QStringLiteral(" )"),
            QStringLiteral("회원성명: ") + name,
            title,
            rule,
            QStringLiteral(" 월 일") + QString(6, QLatin1Char(' ')) + QStringLiteral("금 액")
                + QString(9, QLatin1Char(' ')) + QStringLiteral("적 립") + QString(10, QLatin1Char(' '))
                + QStringLiteral("누계"),
            rule};
}

QString SaleLineText(const QString &gdate, double outPay, double points, double balance)
{
    const QString format = QStringLiteral("##,###,##0");
    const auto column = [&](double value) {
        return FormatNumber(value, format).rightJustified(10, QLatin1Char(' '));
    };
    // A YYYY-MM-DD date without its dashes has MMDD at index 4.
    return QLatin1Char(' ') + RemoveText(gdate, QStringLiteral("-")).mid(4, 4) + QStringLiteral("  ")
        + column(outPay) + QStringLiteral("    ") + column(points) + QStringLiteral("    ") + column(balance);
}

} // namespace kivotra::tp3700
