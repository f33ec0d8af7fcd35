#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtctypes.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <qwindowdefs.h>

#include <memory>
#include <vector>

class RtcScreenSource;
class RtcVideoProcessor;

// The screen capture of the engine of type 1, as its calls describe it: a screen, or a
// window's rectangle relative to the screen that holds it; windows left out; the region
// following the window and the window going to the other screen.  While it runs it reads
// the region from its source every kIntervalMs and hands each picture to its output (the
// engine's second stream, which the teacher's recording composes while he shares).
// It says what happened: Started with the first picture read, Failed when there is no
// source, nothing to capture or the first picture cannot be read (the capture then ends),
// Stopped when a capture that had started ends.
class ROOMCORE_EXPORT RtcScreenCapture : public QObject
{
    Q_OBJECT
public:
    explicit RtcScreenCapture(QObject *parent = nullptr);
    ~RtcScreenCapture() override;

    static constexpr int kIntervalMs = 66;

    void setSource(std::shared_ptr<RtcScreenSource> source);
    void setOutput(std::shared_ptr<RtcVideoProcessor> output);

    // A capture of its own replaces the running one.  With isWindow false the screen
    // rectangle is captured (an empty one is the primary screen); with isWindow true the
    // window rectangle, placed on the screen rectangle.
    void start(bool isWindow, const QRect &screenRect, const QRect &windowRect);
    void stop();
    void setExcludedWindows(const std::vector<WId> &windows);
    // The shared window moved on its screen (rectangle relative to that screen).
    void updateRegion(const QRect &windowRect);
    // The shared window went to the primary screen (secondary false) or to the first other
    // one; the rectangle is relative to that screen.
    void switchScreen(bool secondary, const QRect &windowRect);
    bool isRunning() const { return m_running; }

signals:
    void statusChanged(rtc::ScreenCaptureStatus status);

private:
    void grab();
    void fail(const char *reason);
    // The region on the screens, cut to what they show.
    QRect visibleRegion() const;

    std::shared_ptr<RtcScreenSource> m_source;
    std::shared_ptr<RtcVideoProcessor> m_output;
    QTimer m_timer;
    bool m_running = false; // started, not failed, not stopped
    bool m_begun = false; // the source's begin() answered true
    bool m_started = false; // Started reported, Stopped not yet
    bool m_isWindow = false;
    QRect m_screen;
    QRect m_region;
    std::vector<WId> m_excluded;
};
