#pragma once

#include "roomcore/roomcore_global.h"

#include <QObject>
#include <QString>

#include <memory>

class QAudioDecoder;
class RtcMusicFeed;

// Decodes a sound file of the audio mixing into the music feed (Qt Multimedia's decoder, any
// kind the machine's GStreamer reads), as 16-bit mono samples at kRtcTestSampleRateHz; the
// samples go into the feed as they come, so the piece can be sent from its start while the
// rest is decoded.  The event loop's thread.
class ROOMCORE_EXPORT RtcMusicDecoder : public QObject
{
    Q_OBJECT
public:
    explicit RtcMusicDecoder(std::shared_ptr<RtcMusicFeed> feed, QObject *parent = nullptr);
    ~RtcMusicDecoder() override;

    // Begins a new piece in the feed and decodes the file into it, ending any decoding that
    // ran; what comes is told by finished or failed.
    void decode(const QString &filePath);
    // Ends the decoding (the feed keeps what came).
    void cancel();

signals:
    // The whole file is in the feed; its length.
    void finished(qint64 durationMs);
    void failed(const QString &reason);

private:
    void takeBuffers();
    void onFinished();
    void onError();

    const std::shared_ptr<RtcMusicFeed> m_feed;
    QAudioDecoder *m_decoder = nullptr;
    QString m_path;
};
