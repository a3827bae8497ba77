/*
 * Decides whether the computer is on a network by gathering addresses, first from its own host
 * name and then from the running interfaces, and putting both lists through the same rule.
 */
#include "network/NetworkAddress.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace kivotra {

bool EndsWithNetworkAddress(const QList<QHostAddress> &addresses)
{
    for (auto it = addresses.crbegin(); it != addresses.crend(); ++it)
        if (it->protocol() == QAbstractSocket::IPv4Protocol)
            return !it->isLoopback();
    return false;
}

bool HasNetworkAddress()
{
    if (EndsWithNetworkAddress(QHostInfo::fromName(QHostInfo::localHostName()).addresses()))
        return true;
    QList<QHostAddress> running;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            running.append(e.ip());
    }
    return EndsWithNetworkAddress(running);
}

} // namespace kivotra
