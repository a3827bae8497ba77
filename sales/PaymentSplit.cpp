#include "sales/PaymentSplit.h"

namespace kivotra {

void PaymentSplit::set(Amount amount, double value)
{
    if (m_values[amount] == value)
        return;
    m_values[amount] = value;
    runRule(amount);
}

double PaymentSplit::restWithout(Amount left) const
{
    double rest = m_values[Sale];
    for (Amount part : {Cash, Card, Etc, MiPay, UsePoint})
        if (part != left)
            rest -= m_values[part];
    return rest;
}

void PaymentSplit::runRule(Amount amount)
{
    // No rule sets the amount it belongs to, and every rule only sets amounts
    // further down the waterfall, so the chain always ends.
    const bool hasSale = m_values[Sale] != 0;
    switch (amount) {
    case Sale:
        if (hasSale)
            set(Cash, restWithout(Cash));
        break;
    case Cash:
        if (hasSale)
            set(Card, restWithout(Card));
        set(MiPay, restWithout(MiPay));
        break;
    case Card:
        if (hasSale)
            set(Etc, restWithout(Etc));
        set(MiPay, restWithout(MiPay));
        break;
    case Etc:
        if (hasSale)
            set(MiPay, restWithout(MiPay));
        break;
    case UsePoint:
        set(Card, 0);
        set(Etc, 0);
        set(MiPay, 0);
        if (hasSale)
            set(Cash, m_values[Sale] - m_values[UsePoint]);
        break;
    case MiPay:
    case AmountCount: break;
    }
}

} // namespace kivotra
