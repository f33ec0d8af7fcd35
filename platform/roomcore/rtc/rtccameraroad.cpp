/*
 * Takes frames from a processor's intake on whatever thread delivers them, works on them on one
 * thread of its own and gives the result back to the same processor. push() leaves the newest
 * frame in a single slot and wakes run(), which takes the frame together with a copy of the
 * settings and calls process() without holding the lock. Setters just write m_settings under
 * m_mutex, so a change applies from the next frame taken. The stages and the face memory belong to
 * the road's thread and need no lock.
 */
#include "rtccameraroad.h"

#include "rtccamerastages.h"
#include "rtcpluginmodule.h"
#include "rtcvideoprocessor.h"

#include <QDebug>

RtcCameraRoad::RtcCameraRoad()
    : RtcCameraRoad(
        [] { return RtcPluginModule::shared().makeCameraStages(RtcPluginModule::pluginFolder()); })
{ }

RtcCameraRoad::RtcCameraRoad(StagesMaker makeStages)
    : m_makeStages(std::move(makeStages))
{ }

RtcCameraRoad::~RtcCameraRoad()
{
    shutDown();
}

void RtcCameraRoad::shutDown()
{
    // Takes back the intake first, since it holds a plain pointer to this road.
    setTarget(nullptr);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Set under the mutex so that run() cannot miss it between its test and its sleep. From
        // here on push() and start() make no thread, so m_thread can be joined without the lock.
        // The road's own thread must not call this, as it would wait for itself.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RtcCameraRoad::setTarget(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    std::shared_ptr<RtcVideoProcessor> previous;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        previous = m_target.lock();
        m_target = processor;
    }
    // Called outside the lock, so that m_mutex is not held while the processor's code runs.
    if (previous && previous != processor)
        previous->setFrameIntake(nullptr);
    if (!processor)
        return;
    // Weak, so that neither the intake nor a waiting frame keeps the processor alive. The target
    // travels with its frame: one queued before a change of target still returns to where it came
    // from.
    std::weak_ptr<RtcVideoProcessor> weak = processor;
    processor->setFrameIntake([this, weak](QImage frame) { push(weak, std::move(frame)); });
}

void RtcCameraRoad::setEffectTemplate(const QString &folder)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The same folder again does not make the stages load the template anew.
    if (folder == m_settings.effectTemplate)
        return;
    m_settings.effectTemplate = folder;
    m_settings.templateChanged = true;
}

void RtcCameraRoad::setBackground(MattingWrapper::Type type, const QImage &picture)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_settings.background = type;
    m_settings.picture = picture;
}

void RtcCameraRoad::setStagesMaker(StagesMaker makeStages)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_settings.makeStages = std::move(makeStages);
    m_settings.makerChanged = true;
    // The new stages know no template yet.
    m_settings.templateChanged = true;
}

void RtcCameraRoad::waitToStart()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_waitingToStart = true;
}

void RtcCameraRoad::start()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_waitingToStart)
            return;
        m_waitingToStart = false;
        // Without a waiting frame no thread is needed yet; the next push() makes it, now that
        // m_waitingToStart is off.
        if (m_stopping || m_waiting.isNull() || m_thread.joinable())
            return;
        // Made under the lock, so push() cannot make a second one; run() waits at the mutex until
        // it is released.
        m_thread = std::thread(&RtcCameraRoad::run, this);
    }
    m_wake.notify_one();
}

bool RtcCameraRoad::isWaitingToStart() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waitingToStart;
}

quint64 RtcCameraRoad::droppedFrames() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_dropped;
}

quint64 RtcCameraRoad::processedFrames() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_processed;
}

void RtcCameraRoad::push(const std::weak_ptr<RtcVideoProcessor> &target, QImage frame)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopping)
            return;
        // Frames replaced while the road waits to start were not the road's to keep up with.
        if (!m_waiting.isNull() && !m_waitingToStart)
            ++m_dropped;
        m_waiting = std::move(frame);
        m_waitingTarget = target;
        if (!m_thread.joinable() && !m_waitingToStart)
            m_thread = std::thread(&RtcCameraRoad::run, this);
    }
    m_wake.notify_one();
}

void RtcCameraRoad::run()
{
    m_sinceDropReport.start();
    for (;;) {
        QImage frame;
        std::weak_ptr<RtcVideoProcessor> target;
        Settings settings;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.isNull(); });
            // Tested before the slot, so a frame still waiting at shutdown is discarded.
            if (m_stopping)
                break;
            frame.swap(m_waiting);
            target.swap(m_waitingTarget);
            settings = m_settings;
            // The flags stay set until a frame takes them, so several changes between two frames
            // are applied once, with the last values. The maker is handed over too and not kept
            // here.
            m_settings.templateChanged = false;
            m_settings.makerChanged = false;
            m_settings.makeStages = nullptr;
        }
        const QImage shown = process(frame, settings);
        frame = QImage();
        if (std::shared_ptr<RtcVideoProcessor> processor = target.lock())
            processor->takeFrame(shown);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Counts the frame even when its processor was gone by the time it was done.
            ++m_processed;
        }
        reportDrops();
    }
    // The plug-ins end on the thread that made them, where their GL context is current.
    m_stages.reset();
}

QImage RtcCameraRoad::process(const QImage &frame, const Settings &settings)
{
    if (settings.makerChanged) {
        // The old stages end before new ones are made, here on the thread that made them.
        m_stages.reset();
        m_makeStages = settings.makeStages;
        m_stagesMade = false;
    }
    if (!m_stagesMade) {
        // Set before the attempt, so a maker that gives nothing is not asked again with every
        // frame, and the message below is logged once per maker.
        m_stagesMade = true;
        m_stages = m_makeStages ? m_makeStages() : nullptr;
        if (!m_stages)
            qInfo() << "camera road: no media plug-ins; the camera's picture goes unchanged";
    }
    // With no stages there is no face detection, so the person is taken to be in the middle. A
    // template change is dropped here without harm: setStagesMaker() raises the flag again for new
    // stages.
    if (!m_stages)
        return settings.background == MattingWrapper::NoBackground
            ? frame
            : MattingWrapper::compose(frame, settings.background, settings.picture,
                                      MattingWrapper::centredPerson(frame.size()));
    if (settings.templateChanged) {
        QString error;
        if (!m_stages->setEffectTemplate(settings.effectTemplate, &error))
            qWarning().noquote() << "camera road: the effect template" << settings.effectTemplate
                                 << "is not used:" << error;
        else if (!settings.effectTemplate.isEmpty())
            qInfo().noquote() << "camera road: effects of" << settings.effectTemplate;
    }
    QImage shown = frame;
    const bool background = settings.background != MattingWrapper::NoBackground;
    QVector<QRectF> faces;
    bool detected = false;
    // Runs before applyEffects(), which uses the faces found here, and is skipped when neither the
    // background nor the template needs them.
    if (background || m_stages->effectsNeedFaces())
        detected = m_stages->detectFaces(frame, &faces);
    shown = m_stages->applyEffects(shown);
    if (background) {
        QPainterPath person;
        if (detected) {
            // The boxes are shares of the picture's size, so those found on frame can be laid over
            // shown.
            person = MattingWrapper::personShape(personFaces(faces), shown.size());
        } else {
            if (!m_noDetectionLogged)
                qWarning() << "camera road: no face detection here; the virtual background "
                              "keeps the middle of the picture";
            m_noDetectionLogged = true;
            person = MattingWrapper::centredPerson(shown.size());
        }
        shown = MattingWrapper::compose(shown, settings.background, settings.picture, person);
    }
    return m_stages->denoise(shown);
}

// Bridges short gaps in detection so that the person does not vanish from the background. If faces
// were last seen at 0 ms, a frame without any at 2000 ms still gets them; from 3000 ms on the list
// is empty.
QVector<QRectF> RtcCameraRoad::personFaces(const QVector<QRectF> &faces)
{
    if (!faces.isEmpty()) {
        m_lastFaces = faces;
        m_sinceFaces.start();
        return faces;
    }
    if (m_sinceFaces.isValid() && m_sinceFaces.elapsed() < kFaceHoldMs)
        return m_lastFaces;
    return {};
}

void RtcCameraRoad::reportDrops()
{
    if (m_sinceDropReport.elapsed() < kDropReportMs)
        return;
    quint64 dropped = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        dropped = m_dropped;
    }
    // m_dropped is a running total: 12 now against 5 at the last report logs 7. This is called
    // after a finished frame, so an idle road reports nothing.
    if (dropped > m_droppedReported)
        qWarning().noquote() << "camera road:" << dropped - m_droppedReported
                             << "frames dropped in the last minute (the road could not keep up)";
    m_droppedReported = dropped;
    m_sinceDropReport.restart();
}
