#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtccamerachoice.h"
#include "roomcore/rtcpersonpicture.h"
#include "roomcore/rtcpicturepool.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class RtcVideoProcessor;

// The engine's video thread for members without a real camera: it delivers the picture of
// a camera without a device, with the member's name (none for an empty name), to every
// processor it feeds, at a fixed rate: the person (RtcPersonPicture) unless the colour bars
// (rtcTestPattern) are asked for.  The thread starts with the first feed and ends with the
// feeder.
class ROOMCORE_EXPORT RtcVideoFeeder
{
public:
    explicit RtcVideoFeeder(int framesPerSecond = 15);
    ~RtcVideoFeeder();

    RtcVideoFeeder(const RtcVideoFeeder &) = delete;
    RtcVideoFeeder &operator=(const RtcVideoFeeder &) = delete;

    // Starts feeding the processor (or renames its feed).  Called on the GUI thread.
    void feed(const std::shared_ptr<RtcVideoProcessor> &processor, const QString &name);
    void stop(const std::shared_ptr<RtcVideoProcessor> &processor);
    bool isFeeding(const std::shared_ptr<RtcVideoProcessor> &processor) const;
    // What every feed shows from its next frame on.
    void setPicture(RtcCameraPicture picture);

private:
    struct Feed
    {
        std::weak_ptr<RtcVideoProcessor> processor;
        QImage label;
        quint64 frameNumber = 0;
    };

    void run();

    const int m_intervalMs;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<const RtcVideoProcessor *, Feed> m_feeds;
    bool m_stopping = false;
    RtcCameraPicture m_picture = RtcCameraPicture::Person;
    // Drawn with on the feeder's thread only.
    RtcPersonPicture m_person;
    // Usually two pictures a feed are out at once (one shown, one on its way); blocks
    // kept for a room of a dozen members without a camera, more are made when needed.
    RtcPicturePool m_pictures { 24 };
    std::thread m_thread;
};
