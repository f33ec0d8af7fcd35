/*
 * Turns a room description into a media mode, the settings for the connections and a text for the
 * log. forRoom settles the mode first and returns early with the synthetic pictures when the room
 * asks for them or names no broker that parses. Otherwise it chooses which addresses the members'
 * candidates may name: loopback alone, the room's networks, or this machine's links with the
 * servers' addresses. Nothing is kept between calls.
 */
#include "rtcmediachoice.h"

#include "roomcore/classroommodel.h"
#include "rtciceaddressrule.h"
#include "roomcore/syncaddress.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The host of a server's address when it is an address rather than a name.
QString literalAddress(const QString &host)
{
    // A name gives an empty string, and forRoom then adds no network for that server.
    return RtcIceAddressRule::parseNetwork(host) ? host : QString();
}

} // namespace

QStringList RtcMediaChoice::ownNetworks()
{
    QStringList networks;
    const QList<QNetworkInterface> links = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &link : links) {
        const QNetworkInterface::InterfaceFlags flags = link.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : link.addressEntries()) {
            // An IPv6 address may carry its interface as a scope ("fe80::1%eth0"); the scope is
            // cut off so that the text built below is a plain address and prefix.
            const QHostAddress subnet = QHostAddress(entry.ip().toString().section('%', 0, 0));
            // A negative prefix length means the netmask is not known, so the entry names no
            // network.
            if (subnet.isNull() || subnet.isLoopback() || entry.prefixLength() < 0)
                continue;
            networks.append(
                QStringLiteral("%1/%2").arg(subnet.toString()).arg(entry.prefixLength()));
        }
    }
    return networks;
}

RtcMediaChoice RtcMediaChoice::forRoom(const ClassroomModel &room)
{
    return forRoom(room, ownNetworks());
}

RtcMediaChoice RtcMediaChoice::forRoom(const ClassroomModel &room, const QStringList &ownNetworks)
{
    // The mode starts as Synthetic, so both early returns need to set only the reason.
    RtcMediaChoice choice;
    if (room.media == ClassroomModel::MediaAsked::Synthetic) {
        choice.reason = QStringLiteral("synthetic media: the room asks for the synthetic pictures");
        return choice;
    }
    SyncAddress broker;
    QString error;
    if (room.syncAddress.isEmpty() || !SyncAddress::parse(room.syncAddress, &broker, &error)) {
        choice.reason = QStringLiteral("synthetic media: no broker to carry the connections' "
                                       "signalling");
        return choice;
    }
    choice.mode = RtcEngineManager::MediaMode::WebRtc;
    choice.config.stunServer = room.stunServer;
    choice.config.turnServer = room.turnServer;
    choice.config.spatialAudio = room.spatialAudio;
    // Tested ahead of the room's networks: with a loopback broker, room.iceNetworks is not used.
    if (isLoopbackHost(broker.host)) {
        choice.config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
        choice.reason = QStringLiteral("WebRTC media on this machine's loopback (broker %1)")
                            .arg(broker.toString());
    } else if (!room.iceNetworks.isEmpty()) {
        // The room's list stands alone here. Neither this machine's links nor the broker's or TURN
        // server's address is added, so the room has to name each network its members need.
        choice.config.iceNetworks = room.iceNetworks;
        choice.reason = QStringLiteral("WebRTC media on the machine's own addresses (broker %1), "
                                       "the members' candidates in the room's networks %2")
                            .arg(broker.toString(), room.iceNetworks.join(QLatin1String(", ")));
    } else {
        // Where the class's members are: beside this machine on one of its links, on the
        // broker's machine, or, through the room's STUN or TURN server, behind a NAT.
        QStringList networks = ownNetworks;
        const QString brokerAddress = literalAddress(broker.host);
        if (!brokerAddress.isEmpty())
            networks.append(brokerAddress);
        const QString relay = literalAddress(QUrl(room.turnServer).host());
        if (!relay.isEmpty())
            networks.append(relay);
        const bool behindNat = !room.stunServer.isEmpty() || !room.turnServer.isEmpty();
        choice.config.iceNetworks = networks;
        choice.config.icePublicAddresses = behindNat;
        choice.reason = QStringLiteral("WebRTC media on the machine's own addresses (broker %1), "
                                       "the members' candidates in the networks of its links "
                                       "and the broker's")
                            .arg(broker.toString());
        if (behindNat)
            choice.reason += QStringLiteral(" or public");
    }
    // The STUN address is written out, the TURN server only mentioned: a TURN address can hold a
    // user name and password, and this text is for the log.
    if (!room.stunServer.isEmpty())
        choice.reason += QStringLiteral(", STUN ") + room.stunServer;
    if (!room.turnServer.isEmpty())
        choice.reason += QStringLiteral(", a TURN server");
    if (room.spatialAudio)
        choice.reason += QStringLiteral(", the voices placed around the listener");
    return choice;
}
