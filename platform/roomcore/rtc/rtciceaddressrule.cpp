#include "rtciceaddressrule.h"

namespace {

// Ranges of IPv4 and IPv6 that no member on the public internet has.
const QVector<RtcIceAddressRule::Network> &notPublic()
{
    static const QVector<RtcIceAddressRule::Network> ranges = [] {
        QVector<RtcIceAddressRule::Network> read;
        for (const char *text :
             { "0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16",
               "172.16.0.0/12", "192.0.0.0/24", "192.0.2.0/24", "192.168.0.0/16", "198.18.0.0/15",
               "198.51.100.0/24", "203.0.113.0/24", "224.0.0.0/3", "2001:db8::/32" })
            read.append(QHostAddress::parseSubnet(QLatin1String(text)));
        return read;
    }();
    return ranges;
}

// The address as a candidate names it; IPv4 written as IPv6 ("::ffff:a.b.c.d") is IPv4.
// IPv4 only as four plain decimal numbers: "010.0.0.1" or "2130706433" may be read as
// another address by the ICE agent (octal, one number) than by this rule.
bool readAddress(const QString &text, QHostAddress *address)
{
    if (text.isEmpty() || !address->setAddress(text))
        return false;
    if (address->protocol() == QAbstractSocket::IPv4Protocol && address->toString() != text)
        return false;
    bool isV4 = false;
    const quint32 v4 = address->toIPv4Address(&isV4);
    if (isV4)
        address->setAddress(v4);
    return true;
}

} // namespace

RtcIceAddressRule::RtcIceAddressRule(const QStringList &networks, bool publicAddresses)
    : m_publicAddresses(publicAddresses)
    , m_restricts(true)
{
    for (const QString &text : networks) {
        Network network;
        if (parseNetwork(text, &network))
            m_networks.append(network);
    }
}

bool RtcIceAddressRule::parseNetwork(const QString &text, Network *network)
{
    const QString trimmed = text.trimmed();
    Network read;
    if (trimmed.contains(QLatin1Char('/'))) {
        read = QHostAddress::parseSubnet(trimmed);
        if (read.first.isNull())
            return false;
    } else {
        QHostAddress address;
        if (!readAddress(trimmed, &address) || !address.scopeId().isEmpty())
            return false;
        read = { address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128 };
    }
    if (network)
        *network = read;
    return true;
}

bool RtcIceAddressRule::isPublic(const QHostAddress &address)
{
    if (address.isNull() || !address.isGlobal() || address.isBroadcast())
        return false;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        // Global unicast alone (2000::/3): not unique local, not site-local, not mapped.
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        if ((bytes[0] & 0xe0) != 0x20)
            return false;
    }
    for (const Network &range : notPublic()) {
        if (address.isInSubnet(range))
            return false;
    }
    return true;
}

bool RtcIceAddressRule::allows(const QString &address) const
{
    if (address.isEmpty())
        return false;
    if (!m_restricts)
        return true;
    QHostAddress read;
    if (!readAddress(address, &read))
        return false;
    for (const Network &network : m_networks) {
        if (read.isInSubnet(network))
            return true;
    }
    return m_publicAddresses && isPublic(read);
}
