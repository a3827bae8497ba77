/*
 * Builds the byte sequences sent to the KB101S and finds the text for its error codes. Commands
 * are wrapped by Frame, except the start frame, which borrows the TW2000 framing. Header and sale
 * rows share printFrame; the Hangul ones are first converted to Johab. Nothing is remembered
 * between calls, so the caller supplies the row, the counts and the order of the frames.
 */
#include "devices/Kb101sFrames.h"

#include "devices/TerminalFrames.h"
#include "devices/Tw2000Frames.h"
#include "text/Cp949.h"
#include "text/Johab.h"
#include "text/NumberFormat.h"
#include "text/TextHelpers.h"

#include <QHash>

namespace kivotra::kb101s {

namespace {

// The terminal prints Hangul in Johab.
QByteArray johab(const QString &text)
{
    return TextToJohab(toCp949(text));
}

QByteArray printFrame(int row, char separator, const char *digits, const QByteArray &text)
{
    // Row 5 with RS and "04" gives "C5005", the RS byte, "04" and the text, all between STX and
    // ETX.
    return Frame("C50" + TwoDigits(row) + separator + digits + text);
}

QByteArray column(double value)
{
    // rightJustified only pads here: a value longer than 13 characters is not cut and pushes the
    // columns after it to the right.
    return FormatMoney(value).rightJustified(13, QLatin1Char(' ')).toLatin1();
}

} // namespace

QByteArray Frame(const QByteArray &command)
{
    return ctl::STX + command + ctl::ETX;
}

QByteArray StartFrame()
{
    // The TW2000 family's reset, block check and all.
    return tw2000::Frame(tw2000::Reset);
}

QByteArray AnswerCardFrame()
{
    return Frame("C10");
}

QByteArray WaitForCardFrame()
{
    return Frame("C14");
}

QByteArray GiveBackFrame()
{
    return Frame("C20");
}

QByteArray AnswerReadyFrame()
{
    return Frame("C61");
}

QByteArray WriteStripeFrame(const QByteArray &cardNumber, int issueCount, int row)
{
    // The number is not padded, so the caller must pass exactly five bytes: 1 + 5 + 2 + 2 + 20
    // makes the 30 bytes that error "15" asks for, and reading the card back relies on the same
    // positions.
    return Frame("C401" + cardNumber + TwoDigits(issueCount) + TwoDigits(row) + QByteArray(20, '0'));
}

QByteArray PrintHeaderFrame(int row, const CardHeader &header)
{
    switch (row) {
    case 0:
        return printFrame(row, ctl::US, "03",
                          johab(QStringLiteral("회원번호:") + header.CardNumber + QStringLiteral("      (")
                                + QString::fromLatin1(TwoDigits(header.IssueCount)) + QLatin1Char(')')));
    case 1: return printFrame(row, ctl::US, "03", johab(QStringLiteral("회원이름:") + header.Name));
    case 2: return printFrame(row, ctl::RS, "04", johab(header.Title));
    case 3: return printFrame(row, ctl::RS, "03", QByteArray(45, '-'));
    case 4:
        return printFrame(row, ctl::RS, "03",
                          johab(QStringLiteral(" 월 일       금 액        적 립         누계")));
    default: return {};
    }
}

QByteArray PrintSaleFrame(int row, const CardSale &sale, double balance)
{
    // Digits, commas and spaces only: sent as they are.
    const QByteArray monthDay = MidPart(RemoveText(sale.GDate, "-"), 5, 4).toLatin1();
    // With values that fit their columns the text is 4 + 3 * 13 = 43 bytes, below the 52 that
    // error "20" names.
    return printFrame(row, ctl::RS, "04", monthDay + column(sale.OutPay) + column(sale.bPoint) + column(balance));
}

QString ErrorMessage(const QByteArray &code)
{
    static const QHash<QByteArray, QString> messages = {
        {"00", QStringLiteral("명령 선두 문자(C)가 틀렸습니다.")},
        {"01", QStringLiteral("미 정의 명령을 사용하였습니다.")},
        {"02", QStringLiteral("미 정의 파라미터를 사용하였습니다.")},
        {"03", QStringLiteral("장비내 카드가 없는 상태에서 명령 실행")},
        {"10", QStringLiteral("트랙에 자기 데이터가 없습니다.")},
        {"11", QStringLiteral("자기 데이터 기록 이상")},
        {"12", QStringLiteral("자기 테이터의 손상 또는 읽기 이상")},
        {"13", QStringLiteral("엔코딩 테이터의 손상 또는 읽기 이상")},
        {"14", QStringLiteral("자기 데이터 읽기 이상")},
        {"15", QStringLiteral("쓰기 데이터 길이 이상(30 byte 가 아닐 경우)")},
        {"20", QStringLiteral("인쇄 데이터 많음(52 byte 초과)")},
        {"21", QStringLiteral("인쇄 행 번호 지정 이상")},
        {"22", QStringLiteral("인쇄 X_Position 지정 이상")},
        {"23", QStringLiteral("인쇄 바이트 크기 지정 이상 ")},
    };
    return messages.value(code);
}

} // namespace kivotra::kb101s
