// The camera road's stages with a stopwatch around them: each call goes on to the stages
// wrapped, and every frame's times, taken on the road's own thread, are noted in a log
// that the benchmark reads once the road's thread has ended.
#pragma once

#include "roomcore/rtccamerastages.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One frame through the stages: nanoseconds of the steady clock.
struct StagesFrame
{
    qint64 pushedNs = 0; // handed to the road (the frame's kPushedKey), 0 when not told
    qint64 startNs = 0; // face detection began
    qint64 detectedNs = 0; // face detection ended
    qint64 effectsNs = 0; // the effects ended
    qint64 endNs = 0; // denoise ended: the frame leaves the stages
    int faces = 0;
    bool detected = false; // face detection ran
};

// Written on the road's thread only, read after it has ended.
struct StagesLog
{
    std::vector<StagesFrame> frames;
    bool templateLoaded = false;
    QString templateError;
    // Whether the effects and denoise changed the first frame at all.
    bool effectsChanged = false;
    bool denoiseChanged = false;
    // GL_RENDERER of the plug-ins' context, read after the first face detection.
    QByteArray renderer;
};

class TimedStages : public RtcCameraStages
{
public:
    // The text key of a frame that holds when it was handed to the road (steady-clock ns).
    static constexpr const char *kPushedKey = "bench-pushed-ns";
    static qint64 nowNs();

    TimedStages(std::unique_ptr<RtcCameraStages> stages, std::shared_ptr<StagesLog> log);

    bool setEffectTemplate(const QString &folder, QString *error) override;
    bool detectFaces(const QImage &frame, QVector<QRectF> *faces) override;
    // Always: the bench times the whole road, with face detection as a template drawn on
    // faces or a virtual background runs it.
    bool effectsNeedFaces() const override { return true; }
    QImage applyEffects(const QImage &frame) override;
    QImage denoise(const QImage &frame) override;

private:
    // The frame under way; a frame whose faces nobody asked for starts at its effects.
    StagesFrame &current(const QImage &frame);

    std::unique_ptr<RtcCameraStages> m_stages;
    std::shared_ptr<StagesLog> m_log;
    bool m_open = false; // a frame is under way (between its first stage and denoise)
};
