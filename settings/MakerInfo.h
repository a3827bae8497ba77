#pragma once

#include <QStringView>

namespace kivotra::maker {

// The program maker's own contact details, shown as the seller's when a shop
// has no SaleInfo.ini. The address, e-mail and phone are placeholders until
// the maker supplies its real ones.
inline constexpr QStringView Home = u"http://www.dorban.co.kr";
inline constexpr QStringView Email = u"help@dorban.co.kr";
inline constexpr QStringView Name = u"도르반시스템";
inline constexpr QStringView Tel = u"02-000-0000";

} // namespace kivotra::maker
