#pragma once

#include "roomcore/rtcrecorderbackend.h"

#include <QSize>
#include <QString>

#include <mutex>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

// A class recording written by GStreamer into a WebM file: the pictures through VP8, the
// sound through Opus.  The encoders and the file's writing run on GStreamer's threads; a
// write refused (the disk full, a file size limit) is kept as the failure.
class GstRecorderBackend : public RtcRecorderBackend
{
public:
    GstRecorderBackend(const QString &path, const QSize &pictureSize);
    ~GstRecorderBackend() override;

    GstRecorderBackend(const GstRecorderBackend &) = delete;
    GstRecorderBackend &operator=(const GstRecorderBackend &) = delete;

    bool start(QString *why) override;
    void pushPicture(const QImage &picture, qint64 timeNs) override;
    void pushSound(const qint16 *samples, int count, qint64 timeNs) override;
    bool hasFailed(QString *why) const override;
    bool finish(QString *why) override;

private:
    struct Glue;
    friend struct Glue;

    void noteError(GstMessage *message);
    void release();

    const QString m_path;
    const QSize m_size;
    GstElement *m_pipeline = nullptr;
    GstElement *m_pictures = nullptr;
    GstElement *m_sound = nullptr;
    mutable std::mutex m_mutex;
    QString m_failure;
    bool m_finished = false;
};
