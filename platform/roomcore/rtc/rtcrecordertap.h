#pragma once

#include "roomcore/rtcclassrecorder.h"

#include <QImage>

#include <mutex>

// Where the record stream hands its pictures to the class recorder.  The stream delivers
// on a thread of its own and may be in the middle of a picture when the engine stops the
// recording or goes: closing the tap waits for that picture and lets no later one through,
// so the recorder can go right after.
class RtcRecorderTap
{
public:
    explicit RtcRecorderTap(RtcClassRecorder *recorder)
        : m_recorder(recorder)
    { }

    void addPicture(const QImage &picture)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_recorder)
            m_recorder->addPicture(picture);
    }

    void close()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_recorder = nullptr;
    }

private:
    std::mutex m_mutex;
    RtcClassRecorder *m_recorder;
};
