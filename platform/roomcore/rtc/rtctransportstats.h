#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtctypes.h"

#include <QString>
#include <QVariantMap>

// What one connection's transport statistics say of the network between two members, read
// in one place from webrtcbin's "get-stats" reply (as RtcMediaPeer hands it over: each
// report a map under its id, its "type" by name).  The streams received count their packets
// since the connection began; the other member's reports of what it receives from us
// ("remote-inbound-rtp") give the round trip and the share of packets it lost lately.
struct ROOMCORE_EXPORT RtcTransportStats
{
    quint64 packetsReceived = 0;
    qint64 packetsLost = 0;
    // The longest round trip of the other member's reports; -1: none reported yet.
    int roundTripMs = -1;
    // The highest share lost that the other member reports, 0 to 1.
    double remoteFractionLost = 0;
    // Whether any report said something of packets or round trips.
    bool known = false;

    // False (and why in reason) for a reply that is not a statistics reply, or that holds
    // a count or a time that cannot be (of a wrong type, negative, a share above 1).
    static bool fromStats(const QVariantMap &stats, RtcTransportStats *out,
                          QString *reason = nullptr);
    // The share of packets lost between two readings of the same connection, 0 to 1.
    static double lossBetween(const RtcTransportStats &before, const RtcTransportStats &now);
    // The network quality the client shows: good under 2 % lost and a round trip under
    // 100 ms, normal under 10 % and 300 ms, bad beyond.  An unknown round trip (-1) counts
    // as none.
    static rtc::NetworkState quality(double lossFraction, int roundTripMs);
};
