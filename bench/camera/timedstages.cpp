/*
 * Passes each call on to the wrapped stages and stamps steady-clock times into a shared log. The
 * first stage call of a frame opens its record, later calls fill in the same one, and denoise
 * closes it, so denoise must come last for each frame. With no stages wrapped, images pass through
 * unchanged.
 */
#include "timedstages.h"

#include <GL/gl.h>

#include <chrono>

namespace {

bool samePixels(const QImage &a, const QImage &b)
{
    // QImage counts images of different formats as unequal, so both go to one format first.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

qint64 TimedStages::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TimedStages::TimedStages(std::unique_ptr<RtcCameraStages> stages, std::shared_ptr<StagesLog> log)
    : m_stages(std::move(stages))
    , m_log(std::move(log))
{ }

bool TimedStages::setEffectTemplate(const QString &folder, QString *error)
{
    m_log->templateLoaded = m_stages && m_stages->setEffectTemplate(folder, error);
    // On failure the error is read, so the caller must pass a non-null pointer.
    m_log->templateError = m_log->templateLoaded ? QString() : *error;
    return m_log->templateLoaded;
}

StagesFrame &TimedStages::current(const QImage &frame)
{
    if (!m_open) {
        m_open = true;
        StagesFrame started;
        started.startNs = nowNs();
        started.pushedNs = frame.text(QLatin1String(kPushedKey)).toLongLong();
        // If detection is skipped, its time comes out as 0 rather than negative.
        started.detectedNs = started.startNs;
        m_log->frames.push_back(started);
    }
    // The reference holds until the next push_back, which cannot come before denoise clears
    // m_open.
    return m_log->frames.back();
}

bool TimedStages::detectFaces(const QImage &frame, QVector<QRectF> *faces)
{
    StagesFrame &noted = current(frame);
    const bool detected = m_stages && m_stages->detectFaces(frame, faces);
    noted.detectedNs = nowNs();
    noted.detected = detected;
    noted.faces = detected ? faces->size() : 0;
    if (m_log->renderer.isEmpty() && detected) {
        // The plug-ins' context is current on this thread once face detection has run.
        const auto *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
        m_log->renderer = renderer ? QByteArray(renderer) : QByteArrayLiteral("unknown");
    }
    return detected;
}

QImage TimedStages::applyEffects(const QImage &frame)
{
    StagesFrame &noted = current(frame);
    const QImage shown = m_stages ? m_stages->applyEffects(frame) : frame;
    noted.effectsNs = nowNs();
    // One record means the first frame; the comparison comes after the time stamp, outside the
    // effects' time.
    if (m_log->frames.size() == 1)
        m_log->effectsChanged = !samePixels(frame, shown);
    return shown;
}

QImage TimedStages::denoise(const QImage &frame)
{
    StagesFrame &noted = current(frame);
    const QImage cleaned = m_stages ? m_stages->denoise(frame) : frame;
    noted.endNs = nowNs();
    m_open = false;
    if (m_log->frames.size() == 1)
        m_log->denoiseChanged = !samePixels(frame, cleaned);
    return cleaned;
}
