#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcmediapeer.h"

#include <QString>
#include <QStringList>

class ClassroomModel;

// How the members' media travel in a class, decided once from its room description as the
// program starts its engine.  A class on a broker ("sync"), which carries the connections'
// offers, answers and candidates, has real connections (WebRTC) unless the room asks for
// the synthetic pictures ("media": {"mode": "synthetic"}); without a broker the members see
// the synthetic pictures.  (The engine falls back to them, and logs why, where GStreamer
// lacks an element the connections need.)
// A broker on this machine's loopback is a class on one machine: ICE is then kept to
// 127.0.0.1 (libnice leaves loopback out of its own choice, and the machine's other
// addresses are no way between its own programs), the other members' candidates too.  A
// broker elsewhere leaves the choice of local addresses to ICE, and the other members'
// candidates may lead only into the networks the room names ("media"."networks"), or,
// where it names none, into the networks of this machine's own links and to the broker's
// address, and, where the room has a STUN or TURN server, to public addresses and the
// TURN server (where the members behind a NAT are found).  The room's STUN and TURN
// servers go to every connection, and its spatial audio to the speaker.
struct ROOMCORE_EXPORT RtcMediaChoice
{
    RtcEngineManager::MediaMode mode = RtcEngineManager::MediaMode::Synthetic;
    RtcMediaPeer::Config config;
    // Why, in words for the log.
    QString reason;

    // With the networks of this machine's links as they are now (ownNetworks).
    static RtcMediaChoice forRoom(const ClassroomModel &room);
    // With the networks of this machine's links given ("192.168.1.0/24", ...).
    static RtcMediaChoice forRoom(const ClassroomModel &room, const QStringList &ownNetworks);
    // The networks of the links that are up, loopback left out (an address and its prefix).
    static QStringList ownNetworks();
};
