/*
 * Feeds a sound file into the music feed piece by piece, with a fresh QAudioDecoder for each file.
 * decode sets up the decoder and returns at once; bufferReady then drives takeBuffers, which
 * checks the format and appends mono samples. The end or an error of the decoder leads to finished
 * or failed, after cancel has let the decoder go. A null m_decoder means that nothing is being
 * decoded.
 */
#include "rtcmusicdecoder.h"

#include "rtcaudiolevel.h"
#include "rtcmusicfeed.h"

#include <QAudioDecoder>
#include <QCoreApplication>
#include <QDebug>

#include <vector>

RtcMusicDecoder::RtcMusicDecoder(std::shared_ptr<RtcMusicFeed> feed, QObject *parent)
    : QObject(parent)
    , m_feed(std::move(feed))
{
    // A decoder must go while the application is there: its media service goes with it, and
    // an engine kept to the end of the process (with a decoder whose later deletion never
    // came) would end it in a crash.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // m_decoder is cleared first so that a later cancel, as in the destructor, does not touch
        // a deleted object. The search for children also finds decoders that cancel has handed to
        // deleteLater but that are not yet gone.
        connect(application, &QObject::destroyed, this, [this] {
            m_decoder = nullptr;
            qDeleteAll(findChildren<QAudioDecoder *>(QString(), Qt::FindDirectChildrenOnly));
        });
    }
}

RtcMusicDecoder::~RtcMusicDecoder()
{
    cancel();
}

void RtcMusicDecoder::decode(const QString &filePath)
{
    // The old decoder is cut off before begin empties the feed, so none of its samples can land in
    // the new piece.
    cancel();
    m_feed->begin();
    m_path = filePath;
    m_decoder = new QAudioDecoder(this);
    QAudioFormat format;
    format.setSampleRate(kRtcTestSampleRateHz);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    m_decoder->setAudioFormat(format);
    m_decoder->setSourceFilename(filePath);
    connect(m_decoder, &QAudioDecoder::bufferReady, this, &RtcMusicDecoder::takeBuffers);
    connect(m_decoder, &QAudioDecoder::finished, this, &RtcMusicDecoder::onFinished);
    connect(m_decoder, QOverload<QAudioDecoder::Error>::of(&QAudioDecoder::error), this,
            &RtcMusicDecoder::onError);
    m_decoder->start();
}

void RtcMusicDecoder::cancel()
{
    if (!m_decoder)
        return;
    // Disconnected before stop, so nothing the decoder emits from here on reaches this object. It
    // is deleted later rather than now because cancel also runs inside slots called by the
    // decoder's own signals.
    m_decoder->disconnect(this);
    m_decoder->stop();
    m_decoder->deleteLater();
    m_decoder = nullptr;
}

void RtcMusicDecoder::takeBuffers()
{
    while (m_decoder && m_decoder->bufferAvailable()) {
        const QAudioBuffer buffer = m_decoder->read();
        const QAudioFormat format = buffer.format();
        // The decoder converts to the format asked for; anything else is not taken as it.
        if (format.sampleRate() != kRtcTestSampleRateHz || format.sampleSize() != 16
            || format.sampleType() != QAudioFormat::SignedInt || format.channelCount() < 1) {
            qWarning().noquote() << "audio mixing: the decoder of" << m_path
                                 << "gives samples of another format; the class hears nothing";
            cancel();
            emit failed(QStringLiteral("unexpected sample format"));
            return;
        }
        const int channels = format.channelCount();
        const auto *data = buffer.constData<qint16>();
        std::vector<qint16> mono(size_t(buffer.frameCount()));
        // Should the decoder give several channels all the same, the first is kept and the others
        // are dropped, not mixed.
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = data[i * size_t(channels)];
        m_feed->append(mono.data(), int(mono.size()));
    }
}

void RtcMusicDecoder::onFinished()
{
    // Buffers still waiting are taken first, so that the length covers them.
    takeBuffers();
    // At 16000 Hz, 48000 samples give 3000 ms.
    const qint64 durationMs = m_feed->decodedSamples() * 1000 / kRtcTestSampleRateHz;
    cancel();
    emit finished(durationMs);
}

void RtcMusicDecoder::onError()
{
    // Read before cancel, which clears m_decoder.
    const QString reason = m_decoder ? m_decoder->errorString() : QString();
    qWarning().noquote() << "audio mixing: cannot decode" << m_path << "for the class:" << reason;
    // Cancelling before the signal lets a slot call decode straight away without its new decoder
    // being cancelled here.
    cancel();
    emit failed(reason);
}
