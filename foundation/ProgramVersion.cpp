/*
 * Hands out the version text fixed at build time, once a compile-time check has refused any text
 * that is not four dotted numbers.
 */
#include "foundation/ProgramVersion.h"

#include <string_view>

namespace kivotra {

namespace {
// Shown as major.minor.release.build; the build must say all four.
constexpr bool isFourNumbers(std::string_view v)
{
    int dots = 0;
    bool digitBefore = false;
    for (char c : v) {
        if (c == '.') {
            // Each dot needs a digit before it, so "2..1.0" fails at its second dot.
            if (!digitBefore)
                return false;
            ++dots;
            digitBefore = false;
        } else if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else {
            return false;
        }
    }
    // No dot follows the last number, so its digit is checked here: "2.1.0." has three dots but
    // fails.
    return dots == 3 && digitBefore;
}
static_assert(isFourNumbers(KIVOTRA_VERSION), "KIVOTRA_VERSION must be four numbers, as in 2.1.0.0");
} // namespace

QString GetFileVersionText()
{
    return QStringLiteral(KIVOTRA_VERSION);
}

} // namespace kivotra
