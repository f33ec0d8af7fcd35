#pragma once

#include "roomcore/rtcvideoencoderbackend.h"

#include <QImage>
#include <QSize>

#include <mutex>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstCaps GstCaps;

// One camera picture encoded once (VP8, as a connection's own encoder would) and handed to
// every connection that takes it: each subscribes its pipeline's source of encoded frames,
// into which every frame goes as it leaves the encoder (the same memory, retimed by each
// source on its own pipeline's clock).
class GstVideoEncoder : public RtcVideoEncoderBackend
{
public:
    GstVideoEncoder(const QSize &size, int framesPerSecond, int bitrateKbps);
    ~GstVideoEncoder() override;

    GstVideoEncoder(const GstVideoEncoder &) = delete;
    GstVideoEncoder &operator=(const GstVideoEncoder &) = delete;

    bool start() override;
    bool isWanted() const override;
    void sendFrame(const QImage &picture) override;
    void requestKeyFrame() override;

    // The caps of the frames encoded, for a subscriber's source (the caller's reference).
    GstCaps *encodedCaps() const;
    // From now on every frame encoded is pushed into the application source given (a
    // reference is kept until unsubscribe).
    void subscribe(GstElement *source);
    // No frame is pushed into the source once this returns.
    void unsubscribe(GstElement *source);

private:
    struct Glue;
    friend struct Glue;

    void release();
    void deliver(void *sample);

    const QSize m_size;
    const int m_framesPerSecond;
    const int m_bitrateKbps;
    GstElement *m_pipeline = nullptr;
    GstElement *m_input = nullptr;
    GstElement *m_output = nullptr;
    mutable std::mutex m_subscribersMutex;
    std::vector<GstElement *> m_subscribers;
};
