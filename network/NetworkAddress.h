#pragma once

#include <QHostAddress>
#include <QList>

namespace kivotra {

// The computer has an address on a network: the last IPv4 address of its
// own host name is not a loopback one. Debian names the host 127.0.1.1 in
// /etc/hosts, so when the host name gives no such address the addresses of
// the running network interfaces are asked instead.
bool HasNetworkAddress();

// The rule on one list of addresses: its last IPv4 address exists and is not
// a loopback address.
bool EndsWithNetworkAddress(const QList<QHostAddress> &addresses);

} // namespace kivotra
