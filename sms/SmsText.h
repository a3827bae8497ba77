#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kivotra {

// A message goes out as at most 90 bytes of code page 949.
inline constexpr int SmsMaxBytes = 90;

// What a message box keeps of a typed text: characters code page 949 cannot
// carry are taken out (they would reach the phone as '?') and listed in
// Refused; then the text is cut to 90 bytes, never inside a character.
struct TypedSmsText {
    QString Text;
    QString Refused;
    bool Cut = false;
};
TypedSmsText CheckTypedSmsText(const QString &text);

// "n/90", n the bytes the text goes out as.
QString SmsLengthText(const QString &text);

// The placeholders filled for one recipient: {{성명}} the name, {{생일}} the
// birthday, {{기념}} the anniversary, in that order.
QString PersonaliseSms(const QString &message, const QString &name, const QString &birthday,
                       const QString &anniversary);

// A stored date "YYYY-MM-DD" as "mm월dd일"; empty for anything else.
QString SmsMonthDay(const QString &isoDate);

// The reservation a login suggests: 0.02 day (28.8 minutes) from now, date
// and time taken from that one moment, so it may fall on tomorrow.
QDateTime SuggestedSmsReservation(const QDateTime &now);

// A reservation as the library takes it: "yyyymmdd" and "hhmmss" with the
// seconds "00". Nothing when the time is not a real "hh:mm" or the date is invalid.
struct SmsReservation {
    QString Date, Time;
};
std::optional<SmsReservation> SmsReservationOf(const QDate &date, const QString &hhmm);

} // namespace kivotra
