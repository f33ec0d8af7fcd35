/*
 * Turns a room description into the media mode, connection settings and log reason an engine
 * starts with. The choice begins as synthetic and returns early with only a reason if the room
 * asks for that or its broker address is missing or does not parse. Past those checks the mode
 * becomes WebRTC, and each option adds a clause to the reason.
 */
#include "rtcmediachoice.h"

#include "classroommodel.h"
#include "syncaddress.h"

#include <QHostAddress>

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

RtcMediaChoice RtcMediaChoice::forRoom(const ClassroomModel &room)
{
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
    if (isLoopbackHost(broker.host)) {
        choice.config.iceAddresses = QStringList { QStringLiteral("127.0.0.1") };
        choice.reason = QStringLiteral("WebRTC media on this machine's loopback (broker %1)")
                            .arg(broker.toString());
    } else {
        choice.reason = QStringLiteral("WebRTC media on the machine's own addresses (broker %1)")
                            .arg(broker.toString());
    }
    if (!room.stunServer.isEmpty())
        choice.reason += QStringLiteral(", STUN ") + room.stunServer;
    // The address stays out of the log, as a TURN URI can carry a user name and password.
    if (!room.turnServer.isEmpty())
        choice.reason += QStringLiteral(", a TURN server");
    if (room.spatialAudio)
        choice.reason += QStringLiteral(", the voices placed around the listener");
    return choice;
}
