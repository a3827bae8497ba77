#include "sms/SmsText.h"

#include "text/Cp949.h"
#include "text/DateText.h"
#include "text/TextHelpers.h"

#include <QRegularExpression>

namespace kivotra {

namespace {

// The program's code page 949 gives bytes to U+0080, U+F8F7 and the
// user-defined area U+E000..U+E0BB, which the standard table of the SMS
// library and of the gateway does not know: the library would refuse the
// whole message.
bool outsideSmsTable(char32_t cp)
{
    return cp == 0x80 || cp == 0xF8F7 || (cp >= 0xE000 && cp <= 0xE0BB);
}

} // namespace

TypedSmsText CheckTypedSmsText(const QString &text)
{
    TypedSmsText typed;
    typed.Refused = outsideCp949(text);
    for (char32_t cp : text.toUcs4())
        if (outsideSmsTable(cp) && !typed.Refused.contains(QString::fromUcs4(&cp, 1)))
            typed.Refused += QString::fromUcs4(&cp, 1);
    QString kept;
    if (typed.Refused.isEmpty()) {
        kept = text;
    } else {
        for (char32_t cp : text.toUcs4()) {
            const QString one = QString::fromUcs4(&cp, 1);
            if (!typed.Refused.contains(one))
                kept += one;
        }
    }
    typed.Text = cutToBytes(kept, SmsMaxBytes);
    typed.Cut = typed.Text.size() < kept.size();
    return typed;
}

QString SmsLengthText(const QString &text)
{
    return QStringLiteral("%1/%2").arg(cp949Length(text)).arg(SmsMaxBytes);
}

QString PersonaliseSms(const QString &message, const QString &name, const QString &birthday,
                       const QString &anniversary)
{
    QString text = ReplaceAll(message, QStringLiteral("{{성명}}"), name);
    text = ReplaceAll(text, QStringLiteral("{{생일}}"), birthday);
    return ReplaceAll(text, QStringLiteral("{{기념}}"), anniversary);
}

QString SmsMonthDay(const QString &isoDate)
{
    if (!IsDateText(isoDate))
        return {};
    // "2024-03-05" gives "03월05일"; the leading zeros stay.
    return isoDate.mid(5, 2) + QStringLiteral("월") + isoDate.mid(8, 2) + QStringLiteral("일");
}

QDateTime SuggestedSmsReservation(const QDateTime &now)
{
    // From 23:45:00 this gives 00:13:48 on the next day.
    return now.addMSecs(qint64(0.02 * 24 * 60 * 60 * 1000));
}

std::optional<SmsReservation> SmsReservationOf(const QDate &date, const QString &hhmm)
{
    // The hour needs two digits: "9:05" and "24:00" are turned down, "09:05" becomes "090500".
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    if (!date.isValid() || !pattern.match(hhmm).hasMatch())
        return std::nullopt;
    return SmsReservation{date.toString(QStringLiteral("yyyyMMdd")),
                          RemoveText(hhmm, QStringLiteral(":")) + QStringLiteral("00")};
}

} // namespace kivotra
