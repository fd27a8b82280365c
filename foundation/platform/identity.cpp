/*
 * Reads the machine's network interfaces into AdapterInfo records and picks from them the IPv4
 * address and the hardware address shown as the machine's identity.
 */
#include "foundation/platform/identity.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace vsc {

QList<AdapterInfo> CurrentAdapters() {
    QList<AdapterInfo> out;
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        AdapterInfo a;
        a.name = nif.name();
        const auto flags = nif.flags();
        // An interface counts as up only when it is both up and running.
        a.up = flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        a.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        const QString hw = nif.hardwareAddress();  // "AA:BB:..." or ""
        // The colons are removed before hex decoding, so "00:1A:2B:3C:4D:5E" gives six bytes; an
        // interface without a hardware address keeps an empty array.
        if (!hw.isEmpty()) a.hardware = QByteArray::fromHex(hw.toLatin1().replace(':', QByteArray()));
        for (const QNetworkAddressEntry& e : nif.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) a.ipv4.append(e.ip().toString());
        out.append(a);
    }
    return out;
}

QString FormatMacAddress(const QByteArray& bytes) {
    QStringList parts;
    for (const char b : bytes)
        parts.append(QStringLiteral("%1").arg(static_cast<uchar>(b), 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(':');
}

QString SelectLocalIPv4(const QList<AdapterInfo>& adapters) {
    for (const AdapterInfo& a : adapters) {
        if (!a.up || a.loopback) continue;
        for (const QString& ip : a.ipv4)
            if (!ip.startsWith(QStringLiteral("127."))) return ip;
    }
    return QStringLiteral("Unknown!");
}

QString SelectMacAddress(const QList<AdapterInfo>& adapters) {
    QString result;
    for (const AdapterInfo& a : adapters) {
        if (a.loopback || a.hardware.size() != 6) continue;
        result = FormatMacAddress(a.hardware);
        // An all-zero address is kept as the answer only until an interface with a non-zero one
        // turns up.
        if (a.hardware.count('\0') != 6) return result;
    }
    return result;
}

}  // namespace vsc
