#pragma once

#include "roomcore/roomcore_global.h"

#include <QIODevice>

#include <memory>

class RtcVoicePlayout;
class RtcVoiceRoad;

// What a speaker pulls, on the audio device's thread: the members' voices as many frames as
// it asks for, in 16-bit samples for each of its channels.  Without a road, the playout's
// mono mix in every channel; with one, the stereo frames the road placed (left and right on
// the first two channels, their mean on a mono speaker and on the others).  Read only.
class ROOMCORE_EXPORT RtcSpeakerFeed : public QIODevice
{
public:
    RtcSpeakerFeed(std::shared_ptr<RtcVoicePlayout> playout, std::shared_ptr<RtcVoiceRoad> road,
                   int channels);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const std::shared_ptr<RtcVoicePlayout> m_playout;
    const std::shared_ptr<RtcVoiceRoad> m_road;
    const int m_channels;
};
