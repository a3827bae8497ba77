/*
 * Helps an address form find postal codes by town: it decides whether typed text calls for a
 * search, opens the matching rows and turns a chosen row into address texts.
 */
#include "postal/PostalLookup.h"

#include "store/SqlDialect.h"
#include "store/uDm.h"
#include "text/TextHelpers.h"

namespace kivotra {

PostalEntry PostalEntryOf(const QString &text)
{
    // Only the first character decides: "12가" gives Next, while "가12" gives Lookup.
    if (text.isEmpty() || IsIntegerText(text.left(1)))
        return PostalEntry::Next;
    return PostalEntry::Lookup;
}

bool OpenPostalMatches(TDm &dm, const QString &town)
{
    // The town is bound as a parameter, and the percent signs around it match it anywhere in the
    // name.
    return dm.OpenAnalyze(QStringLiteral("SELECT Zipcode, Sido, Gugun, Dong, Ri, iland, Bunji, abulk "
                                         "FROM Zipcode WHERE %1 ORDER BY Num")
                              .arg(sql::Like(dm.db(), QStringLiteral("Dong"))),
                          {QLatin1Char('%') + town + QLatin1Char('%')});
}

QString ComposeJuso1(const QString &sido, const QString &gugun, const QString &dong, const QString &ri,
                     const QString &iland)
{
    QString juso = sido;
    // Empty parts add no blank: 서울, 강남구, 역삼동 and two empty texts give "서울 강남구 역삼동".
    for (const QString &part : {gugun, dong, ri, iland})
        if (!part.isEmpty())
            juso += QLatin1Char(' ') + part;
    return juso;
}

PostalAddress PostalAddressAt(const StoreModel &matches, int row)
{
    auto text = [&](const char *field) { return matches.value(row, QLatin1String(field)).toString(); };
    return {text("Zipcode"), ComposeJuso1(text("Sido"), text("Gugun"), text("Dong"), text("Ri"), text("iland")),
            text("abulk")};
}

} // namespace kivotra
