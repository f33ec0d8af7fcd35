#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcmediapeer.h"

#include <QString>

class ClassroomModel;

// How the members' media travel in a class, decided once from its room description as the
// program starts its engine.  A class on a broker ("sync"), which carries the connections'
// offers, answers and candidates, has real connections (WebRTC) unless the room asks for
// the synthetic pictures ("media": {"mode": "synthetic"}); without a broker the members see
// the synthetic pictures.  (The engine falls back to them, and logs why, where GStreamer
// lacks an element the connections need.)
// A broker on this machine's loopback is a class on one machine: ICE is then kept to
// 127.0.0.1 (libnice leaves loopback out of its own choice, and the machine's other
// addresses are no way between its own programs); a broker elsewhere leaves the choice of
// addresses to ICE.  The room's STUN and TURN servers go to every connection, and its
// spatial audio to the speaker.
struct ROOMCORE_EXPORT RtcMediaChoice
{
    RtcEngineManager::MediaMode mode = RtcEngineManager::MediaMode::Synthetic;
    RtcMediaPeer::Config config;
    // Why, in words for the log.
    QString reason;

    static RtcMediaChoice forRoom(const ClassroomModel &room);
};
