#pragma once

#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QString>

// The teacher's player of the local video page as the class hears it: whether it plays,
// where (ms) and how loud (0..100).  Travels as the body of the "player" message of the
// "localvideo" topic, {"state":"playing"|"paused"|"stopped","position":ms,"volume":n};
// fromBody() is the one place that reads it.
class ROOMCORE_EXPORT VideoProtocolParser
{
public:
    enum class PlayState { Stopped, Playing, Paused };

    static constexpr int kDefaultVolume = 80;

    PlayState state = PlayState::Stopped;
    qint64 position = 0;
    int volume = kDefaultVolume;

    QJsonObject toBody() const;
    // False with a reason for a body that is not a player state (unknown state, a
    // negative or fractional position, a volume outside 0..100).
    static bool fromBody(const QJsonObject &body, VideoProtocolParser *parsed, QString *error);

    bool operator==(const VideoProtocolParser &other) const
    {
        return state == other.state && position == other.position && volume == other.volume;
    }
};
