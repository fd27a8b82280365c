#pragma once
// The machine's identity as the console shows it: the IPv4 address and the adapter
// (hardware) address, chosen from the machine's network interfaces.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vsc {

struct AdapterInfo {
    QString name;
    bool up = false;        // up and running
    bool loopback = false;
    QByteArray hardware;    // the hardware address bytes (6 for Ethernet and Wi-Fi)
    QList<QString> ipv4;    // the interface's IPv4 addresses, dotted, in order
};

// The interfaces of this machine (QNetworkInterface), in the system's order.
QList<AdapterInfo> CurrentAdapters();

// Six bytes as two upper-case hex digits each, joined by ":" ("00:1A:2B:3C:4D:5E").
QString FormatMacAddress(const QByteArray& bytes);
// The first IPv4 address of an interface that is up and not loopback; "Unknown!"
// when there is none.
QString SelectLocalIPv4(const QList<AdapterInfo>& adapters);
// The address of the first interface (loopback excluded) with a 6-byte hardware
// address that is not all zeros; "00:00:00:00:00:00" when every such interface
// reports zeros; "" when there is none.
QString SelectMacAddress(const QList<AdapterInfo>& adapters);

}  // namespace vsc
