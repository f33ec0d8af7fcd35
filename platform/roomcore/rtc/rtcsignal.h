#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One signalling message between two members' media connections: the offer or answer of a
// session description, one ICE candidate of a media line, or which of the sender's two
// pictures (the big or the small one) the receiver asks for.  Read from what another member
// sent in one place (fromJson), which refuses what a connection must not be handed.
struct ROOMCORE_EXPORT RtcSignal
{
    enum class Kind {
        Offer,
        Answer,
        Candidate,
        Stream,
    };

    Kind kind = Kind::Offer;
    QString sdp; // Offer, Answer
    int mline = 0; // Candidate: the media line's index
    QString candidate; // Candidate: the "candidate:..." line
    bool bigStream = true; // Stream: the big picture (true) or the small one

    // Longest session description taken: a few media lines need some kilobytes.
    static constexpr int kMaxSdpChars = 64 * 1024;
    static constexpr int kMaxCandidateChars = 1024;
    static constexpr int kMaxMline = 15;

    // The word a signal of this kind travels as: "offer", "answer", "candidate" or "stream".
    static const char *kindName(Kind kind);
    static RtcSignal offer(const QString &sdp);
    static RtcSignal answer(const QString &sdp);
    static RtcSignal iceCandidate(int mline, const QString &candidate);
    static RtcSignal stream(bool big);

    QByteArray toJson() const;
    // False (and why in reason) for anything but a well-formed message.
    static bool fromJson(const QByteArray &json, RtcSignal &signal, QString *reason = nullptr);

    // The address of a candidate line ("candidate:<f> <c> <proto> <prio> <address> <port>
    // typ ..."); empty when the line is not one.
    static QString candidateAddress(const QString &candidate);

    bool operator==(const RtcSignal &other) const;
};

Q_DECLARE_METATYPE(RtcSignal)
