#pragma once

#include <array>

namespace kivotra {

// How one sale is paid: the sale amount split into cash, card, other, points
// used and what stays unpaid. Each amount carries one rule that runs when its
// value really changes, whether the operator typed it or another rule set it,
// so a typed sale amount lands in cash, typed cash pushes the rest into card,
// card into other, other into unpaid, and points used resets the split to
// cash = sale - points. Amounts may go negative.
class PaymentSplit {
public:
    enum Amount { Sale, Cash, Card, Etc, UsePoint, MiPay, AmountCount };

    double value(Amount amount) const { return m_values[amount]; }
    // Stores the value; unless it equals the one held, runs the amount's rule.
    void set(Amount amount, double value);

    double sale() const { return m_values[Sale]; }
    double cash() const { return m_values[Cash]; }
    double card() const { return m_values[Card]; }
    double etc() const { return m_values[Etc]; }
    double usePoint() const { return m_values[UsePoint]; }
    double miPay() const { return m_values[MiPay]; }

private:
    void runRule(Amount amount);
    // The sale amount less every part but the one left out.
    double restWithout(Amount left) const;

    std::array<double, AmountCount> m_values{};
};

} // namespace kivotra
