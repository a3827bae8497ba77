/*
 * Turns the operator's search text into a query on Gomast or into a customer number.
 * OpenCustomerMatches covers four of the five options with a "contains" comparison and leaves its
 * rows in the query shared through TDm. Customer numbers take the other path: CustomerNumberOf
 * brings the typed text into padded form for an exact look-up by the caller.
 */
#include "customers/CustomerSearch.h"

#include "store/Records.h"
#include "store/SqlDialect.h"
#include "store/uDm.h"
#include "text/TextHelpers.h"

#include <QSqlQuery>

namespace kivotra {

namespace {
constexpr int MaxNumberWidth = 20;

// Digits, with or without dashes and blanks between them.
bool isPhoneText(const QString &text)
{
    // At least one digit is required: text made of dashes alone would be stripped to nothing, and
    // the pattern "%%" would match every stored number.
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c != QLatin1Char('-') && c != QLatin1Char(' '))
            return false;
    }
    return digit;
}
} // namespace

QString CleanSearchText(const QString &text)
{
    return RemoveText(text.trimmed(), QStringLiteral("'"));
}

bool OpenCustomerMatches(TDm &dm, SearchOption option, const QString &text)
{
    QString field;
    switch (option) {
    case SearchOption::HomePhone: field = QStringLiteral("Tel1"); break;
    case SearchOption::Mobile: field = QStringLiteral("HP"); break;
    case SearchOption::Name: field = QStringLiteral("gName"); break;
    case SearchOption::CarNumber: field = QStringLiteral("CarNo2"); break;
    case SearchOption::CustomerNumber: return false;
    }
    QString matched = field;
    QString pattern = text;
    // Numbers are stored with dashes or blanks between their parts and typed
    // with or without them: a phone search compares the digits alone.
    const bool phone = option == SearchOption::HomePhone || option == SearchOption::Mobile;
    if (phone && isPhoneText(text)) {
        // Both sides lose their separators: typed "123-45" becomes 12345 and is found in a stored
        // "0-1234-5".
        matched = QStringLiteral("REPLACE(REPLACE(%1, '-', ''), ' ', '')").arg(sql::PlainText(dm.db(), field));
        pattern = RemoveText(RemoveText(text, QStringLiteral("-")), QStringLiteral(" "));
    }
    return dm.OpenAnalyze(
        QStringLiteral("SELECT Gono, gName, Tel1, HP, COALESCE(CarNo1, '') || COALESCE(CarNo2, '') AS CarNo "
                       "FROM Gomast WHERE %1 ORDER BY Gono")
            .arg(sql::Like(dm.db(), matched)),
        {QLatin1Char('%') + pattern + QLatin1Char('%')});
}

std::optional<QString> CustomerNumberOf(const QString &text, int readEnd)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const int width = std::clamp(readEnd, 0, MaxNumberWidth);
    // Zeros typed in front are gone after the conversion: "0012" with readEnd 3 gives "012".
    QString digits = QString::number(number);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    // The sign is set aside so that the zeros go behind it: "-7" with readEnd 5 gives "-00007". A
    // number longer than the width stays whole.
    digits = digits.rightJustified(width, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace kivotra
