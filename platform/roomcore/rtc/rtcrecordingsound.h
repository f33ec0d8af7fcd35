#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcvoicefeed.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

class RtcVoicePlayout;

// The sound of a class recording: what the local member sends the class (the voice and the
// music the engine mixes in; nothing while muted) with the other members' voices as the local
// member hears them, mixed.
// The voices come through a playout of its own that the engine's playout copies into, so the
// recording hears them whether a speaker plays or not.  Read from the recorder's thread.
class ROOMCORE_EXPORT RtcRecordingSound
{
public:
    explicit RtcRecordingSound(std::shared_ptr<RtcVoiceFeed> voice);

    // What the engine's playout copies the voices into.
    std::shared_ptr<RtcVoicePlayout> voices() const { return m_voices; }
    void setMuted(bool muted) { m_muted = muted; }
    // The next count samples of the mix.
    void read(qint16 *out, int count);

private:
    const std::shared_ptr<RtcVoiceFeed> m_voice;
    const std::shared_ptr<RtcVoicePlayout> m_voices;
    RtcVoiceFeed::Reader m_reader;
    std::atomic<bool> m_muted { false };
};
