#pragma once

#include "roomcore/mattingwrapper.h"
#include "roomcore/roomcore_global.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class RtcCameraStages;
class RtcVideoProcessor;

// The own camera's road, on the engine's media thread: every frame of the main camera
// goes through face detection, the beauty effects of the class's template, the virtual
// background (the person kept where the faces are) and denoise, then to the camera's
// processor, which the own tile and every connection read.  The plug-ins come from the
// plug-in module when the first frame needs them; without them a step passes the frame as
// it came.  One frame waits at the entry at most: a frame that comes while another waits
// takes its place, and the frames dropped so are counted and logged once a minute.
class ROOMCORE_EXPORT RtcCameraRoad
{
public:
    using StagesMaker = std::function<std::unique_ptr<RtcCameraStages>()>;

    // The stages over the program's plug-in folder (RtcPluginModule).
    RtcCameraRoad();
    // The stages maker runs on the road's thread, once, with the first frame.
    explicit RtcCameraRoad(StagesMaker makeStages);
    ~RtcCameraRoad();

    RtcCameraRoad(const RtcCameraRoad &) = delete;
    RtcCameraRoad &operator=(const RtcCameraRoad &) = delete;

    // Frames delivered to processor go through the road, and come back to it; another
    // processor given later takes its place.  Null ends the road's hold on the last one.
    void setTarget(const std::shared_ptr<RtcVideoProcessor> &processor);
    // The template folder of the beauty effects; empty for none.  Applied before the next
    // frame.
    void setEffectTemplate(const QString &folder);
    // The virtual background.
    void setBackground(MattingWrapper::Type type, const QImage &picture);
    // Replaces what makes the stages (null: none; the frames get the background alone).
    // The stages in use end before the next frame, which makes the new ones.
    void setStagesMaker(StagesMaker makeStages);

    // A road told to wait makes no thread, plug-in or GL context until it is started:
    // the frames that come meanwhile wait at the entry (the newest one is kept), and the
    // first of them goes through once the road starts.  The program starts it once its
    // first window is drawn, so that the libraries the plug-ins load do not hold that
    // window up.  A road not told to wait starts with its first frame; one running already
    // goes on.
    void waitToStart();
    void start();
    bool isWaitingToStart() const;

    // Ends the road's thread and its plug-ins now (before the libraries they render with
    // go at the end of the process); frames delivered later are taken as they come.
    void shutDown();

    // Frames dropped at the entry so far.
    quint64 droppedFrames() const;
    // Frames that went through the road so far.
    quint64 processedFrames() const;
    // How long a frame with no face keeps the person where the last faces were.
    static constexpr int kFaceHoldMs = 3000;
    static constexpr int kDropReportMs = 60000;

private:
    struct Settings
    {
        QString effectTemplate;
        bool templateChanged = false;
        MattingWrapper::Type background = MattingWrapper::NoBackground;
        QImage picture;
        bool makerChanged = false;
        StagesMaker makeStages;
    };

    void push(const std::weak_ptr<RtcVideoProcessor> &target, QImage frame);
    void run();
    QImage process(const QImage &frame, const Settings &settings);
    QVector<QRectF> personFaces(const QVector<QRectF> &faces);
    void reportDrops();

    StagesMaker m_makeStages;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QImage m_waiting;
    std::weak_ptr<RtcVideoProcessor> m_waitingTarget;
    std::weak_ptr<RtcVideoProcessor> m_target;
    Settings m_settings;
    bool m_stopping = false;
    bool m_waitingToStart = false;
    quint64 m_dropped = 0;
    quint64 m_processed = 0;

    // The road's thread alone.
    std::unique_ptr<RtcCameraStages> m_stages;
    bool m_stagesMade = false;
    bool m_noDetectionLogged = false;
    QVector<QRectF> m_lastFaces;
    QElapsedTimer m_sinceFaces;
    QElapsedTimer m_sinceDropReport;
    quint64 m_droppedReported = 0;
    std::thread m_thread;
};
