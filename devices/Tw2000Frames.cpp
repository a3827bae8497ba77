/*
 * Builds the parameter bytes of the terminal's commands and takes its replies apart. The line
 * builders put a two-digit row number and a print-style code before their text, and Frame wraps
 * the result with the command. What StripeParams lays out for the stripe comes back through
 * ParseStripe, which cuts it at fixed byte positions, so the two must change together. Nothing
 * here keeps state between calls; sending and the order of commands belong to the caller.
 */
#include "devices/Tw2000Frames.h"

#include "devices/TerminalFrames.h"
#include "text/Cp949.h"
#include "text/NumberFormat.h"
#include "text/TextHelpers.h"

#include <QHash>
#include <algorithm>

namespace kivotra::tw2000 {

namespace {

// US and a digit choose how the following text prints.
QByteArray plain()
{
    return QByteArray(1, ctl::US) + '2';
}
QByteArray emphasised()
{
    return QByteArray(1, ctl::US) + '3';
}

QByteArray row(int number)
{
    return TwoDigits(number);
}

// Right-aligned in its column; a longer value is printed whole.
QByteArray amount(double value, int width)
{
    return toCp949(FormatNumber(value, QStringLiteral(",0")).rightJustified(width, QLatin1Char(' ')));
}

bool allDigits(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// ETX is part of the body, so the check byte covers it while STX stays outside. The check byte can
// take any value, even that of a control character.
QByteArray Frame(const char *command, const QByteArray &params)
{
    const QByteArray body = QByteArray(command) + params + ctl::ETX;
    return ctl::STX + body + XorOf(body);
}

// Card number 12345, issue count 2 and row 5 give "1123450205". ParseStripe expects exactly five
// bytes of card number; another length would shift the counts behind it.
QByteArray StripeParams(const QString &cardNumber, int issueCount, int lastRow)
{
    return '1' + toCp949(cardNumber) + TwoDigits(issueCount) + TwoDigits(lastRow);
}

// Only the number is emphasised: the style is switched back to plain before the issue count in
// brackets.
QByteArray MemberNumberLine(const QString &cardNumber, int issueCount)
{
    return row(0) + plain() + toCp949(QStringLiteral("회원번호:")) + emphasised() + toCp949(cardNumber) + plain()
        + QByteArray(10, ' ') + '(' + TwoDigits(issueCount) + ')';
}

QByteArray MemberNameLine(const QString &name)
{
    return row(1) + plain() + toCp949(QStringLiteral("회원이름:")) + emphasised() + toCp949(name);
}

QByteArray TitleLine(const QString &title)
{
    return row(2) + plain() + toCp949(title);
}

QByteArray SeparatorLine()
{
    return row(3) + plain() + QByteArray(31, '-');
}

QByteArray ColumnHeaderLine()
{
    return row(4) + plain() + toCp949(QStringLiteral(" 월 일       금 액      적 립       누계"));
}

// The date loses its dashes and gives four characters from the fifth on, so 2024-03-15 prints as
// 0315. The amounts follow without separators, so a value wider than its column pushes the later
// ones to the right.
QByteArray SaleLine(int saleRow, const CardSale &sale, double balance)
{
    const QString monthDay = MidPart(RemoveText(sale.GDate, QStringLiteral("-")), 5, 4);
    return row(saleRow) + plain() + toCp949(monthDay) + amount(sale.OutPay, 10) + amount(sale.bPoint, 9)
        + amount(balance, 9);
}

// A short reply or one without the "1" mark returns the default, which is Blank. Stripe bytes
// "1123450207" give number 12345, issue count 2 and last row 7. A row beyond LastRow still passes
// as InUse, so the caller must check the next row.
StripeRead ParseStripe(const QByteArray &reply)
{
    // Byte 7 "1", number 8-12, issue count 13-14, last row 15-16.
    if (reply.size() < 7 || reply[6] != '1')
        return {};
    // The size is tested as well as the digits, because allDigits holds for an empty array. The
    // digit test is needed since toInt would also accept a sign or a leading space.
    const QByteArray counts = reply.mid(12, 4);
    // A damaged or foreign stripe must never lead to a guessed row, nor to a
    // sale printed over the header rows.
    if (counts.size() < 4 || !allDigits(counts) || counts.mid(2).toInt() < FirstSaleRow) {
        StripeRead damaged;
        damaged.kind = StripeRead::Kind::Damaged;
        return damaged;
    }
    return {StripeRead::Kind::InUse, fromCp949(reply.mid(7, 5)), counts.left(2).toInt(), counts.mid(2).toInt()};
}

// A reply too short to hold a code gives an empty array, for which ErrorMessage finds no text.
QByteArray ErrorCode(const QByteArray &reply)
{
    return reply.mid(4, 2);
}

// The table is built at the first call and kept. Codes are matched as exact two-byte strings, so
// "04" is found and "4" is not.
QString ErrorMessage(const QByteArray &code)
{
    static const QHash<QByteArray, QString> messages = {
        {"00", QStringLiteral("명령 선두 문자가 틀렸습니다.")},
        {"01", QStringLiteral("미 정의 명령을 사용하였습니다.")},
        {"02", QStringLiteral("미 정의 파라미터를 사용하였습니다.")},
        {"03", QStringLiteral("데이터 길이 이상 혹은 규정이외의 문자 사용")},
        {"04", QStringLiteral("장비내 카드가 없는 상태에서 명령 실행")},
        {"05", QStringLiteral("명령 실행 기능이 없습니다.")},
        {"06", QStringLiteral("명령순서가 틀려 실행 할 수 없습니다.")},
        {"07", QStringLiteral("기기 종류 이상 (SID ERROR)")},
        {"10", QStringLiteral("트랙에 자기 데이터가 없습니다.")},
        {"11", QStringLiteral("마그네틱이 손상되어 사용할 수 없습니다.")},
        {"12", QStringLiteral("마그네틱이 손상되어 사용할 수 없습니다.")},
        {"13", QStringLiteral("LRC ERROR")},
        {"14", QStringLiteral("PARITY ERROR")},
        {"15", QStringLiteral("UID ERROR")},
        {"20", QStringLiteral("자기 데이터 기록 이상")},
        {"21", QStringLiteral("읽기 정상없이 기록할 수 없습니다.")},
        {"22", QStringLiteral("보안 이상, 카드 기록이상, 발생시 이상등")},
        {"23", QStringLiteral("카드 위치 이상")},
        {"24", QStringLiteral("카드의 길이 이상, 장비 청소")},
        {"25", QStringLiteral("장비 이상 사용불가")},
        {"30", QStringLiteral("인쇄 데이터 많음")},
        {"31", QStringLiteral("인쇄 행 번호 많음")},
        {"32", QStringLiteral("인쇄 US 지정 이상")},
        {"33", QStringLiteral("인쇄 행 지정 번호 이상")},
        {"34", QStringLiteral("인쇄 BYTE SIZE 지정 이상")},
        {"35", QStringLiteral("MARK 번호 이상")},
    };
    return messages.value(code);
}

} // namespace kivotra::tw2000
