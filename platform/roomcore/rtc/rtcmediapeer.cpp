#include "rtcmediapeer.h"

#include "rtcaudiolevel.h"
#include "rtciceaddressrule.h"
#include "rtcmediabackend.h"
#include "rtcmediamodule.h"
#include "rtcpictureroad.h"
#include "rtcsdpcandidates.h"
#include "rtcvideoprocessor.h"
#include "rtcvoicefeed.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QMetaType>
#include <QThread>

#include <chrono>

namespace {

// A failure met on one of the pipeline's threads, told on the peer's own thread.
class FailureEvent : public QEvent
{
public:
    explicit FailureEvent(const QString &why)
        : QEvent(type())
        , why(why)
    { }

    static QEvent::Type type()
    {
        static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    const QString why;
};

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool RtcMediaPeer::isAvailable(QString *missing)
{
    return RtcMediaModule::shared().isAvailable(missing);
}

RtcMediaPeer::RtcMediaPeer(const Config &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_remoteRule(std::make_unique<const RtcIceAddressRule>(
          config.iceNetworks.isEmpty() && !config.icePublicAddresses
              ? (config.iceAddresses.isEmpty() ? RtcIceAddressRule()
                                               : RtcIceAddressRule(config.iceAddresses, false))
              : RtcIceAddressRule(config.iceNetworks, config.icePublicAddresses)))
    , m_ownThreadId(QThread::currentThreadId())
{
    qRegisterMetaType<RtcSignal>();
}

RtcMediaPeer::~RtcMediaPeer()
{
    release();
}

void RtcMediaPeer::release()
{
    // Letting go of the backend joins GStreamer's threads: no callback runs after this.
    m_backend.reset();
}

bool RtcMediaPeer::start()
{
    if (m_backend)
        return true;
    const RtcMediaModule &module = RtcMediaModule::shared();
    QString missing;
    if (!module.isAvailable(&missing)) {
        fail(module.isLoaded() ? QStringLiteral("GStreamer element %1 is missing").arg(missing)
                               : QStringLiteral("%1 cannot be used").arg(missing));
        return false;
    }
    {
        // The pipeline starts with the big picture's caps.
        std::lock_guard<std::mutex> guard(m_videoInputMutex);
        m_videoInputSize = m_config.videoSize;
        m_sentStream = Stream::Big;
    }
    m_backend = module.makeBackend(m_config, *this);
    if (!m_backend || !m_backend->start()) {
        if (!m_backend)
            fail(QStringLiteral("the media module made no connection"));
        release();
        return false;
    }
    return true;
}

bool RtcMediaPeer::isOwnAddress(const QString &address) const
{
    if (address.isEmpty())
        return false;
    return m_config.iceAddresses.isEmpty() || m_config.iceAddresses.contains(address);
}

void RtcMediaPeer::takeSignal(const RtcSignal &signal)
{
    if (!m_backend)
        return;
    if (signal.kind == RtcSignal::Kind::Stream) {
        std::lock_guard<std::mutex> guard(m_videoInputMutex);
        const Stream asked = signal.bigStream ? Stream::Big : Stream::Small;
        // A shared video's connection switches at once; one that encodes its own picture
        // at its next frame.
        if (m_config.sharedVideo && asked != m_sentStream)
            m_backend->setSentStream(asked == Stream::Big);
        m_sentStream = asked;
        return;
    }
    if (signal.kind == RtcSignal::Kind::Candidate) {
        if (!m_remoteRule->allows(RtcSignal::candidateAddress(signal.candidate))) {
            qInfo() << "media: candidate outside the ICE addresses dropped";
            return;
        }
        m_backend->takeCandidate(signal.mline, signal.candidate);
        return;
    }
    const bool offer = signal.kind == RtcSignal::Kind::Offer;
    if (offer != (m_config.role == Role::Answerer)) {
        qWarning() << "media:" << (offer ? "an offer" : "an answer")
                   << "for the wrong side dropped";
        return;
    }
    // Its candidates lead where the candidate signals may: the others are taken out.
    QString sdp;
    int dropped = 0;
    const char *what = offer ? "offer" : "answer";
    if (!RtcSdpCandidates::vet(signal.sdp, *m_remoteRule, &sdp, &dropped)) {
        qWarning() << "media: an" << what
                   << "not in the plain form of a session description dropped";
        return;
    }
    if (dropped > 0)
        qInfo().noquote() << QStringLiteral("media: candidates of the %1 outside the ICE "
                                            "addresses dropped: %2")
                                 .arg(QLatin1String(what))
                                 .arg(dropped);
    m_backend->takeDescription(offer, sdp);
}

void RtcMediaPeer::sendVideoFrame(const QImage &frame)
{
    if (!m_backend || frame.isNull() || m_config.sharedVideo)
        return;
    QSize size;
    {
        // The picture the other member asked for; the encoder follows a change of size (its
        // next frame is a key frame) and takes that picture's rate.
        std::lock_guard<std::mutex> guard(m_videoInputMutex);
        const bool big = m_sentStream == Stream::Big;
        size = big ? m_config.videoSize : m_config.smallVideoSize;
        if (size != m_videoInputSize) {
            m_videoInputSize = size;
            m_backend->setVideoInput(
                size, big ? m_config.videoBitrateKbps : m_config.smallVideoBitrateKbps);
        }
    }
    QImage picture = frame.size() == size
        ? frame
        : frame.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    m_backend->sendVideoFrame(picture);
}

void RtcMediaPeer::readVoice(qint64 first, qint16 *samples, int count)
{
    if (m_config.voice) {
        m_config.voice->read(m_voiceReader, samples, count);
    } else {
        for (int i = 0; i < count; ++i)
            samples[i] = rtcSyntheticVoiceSample(first + i);
    }
}

void RtcMediaPeer::requestStream(Stream stream)
{
    m_bigAsked = stream == Stream::Big;
    emit signalOut(RtcSignal::stream(stream == Stream::Big));
}

RtcMediaPeer::Stream RtcMediaPeer::sentStream() const
{
    std::lock_guard<std::mutex> guard(m_videoInputMutex);
    return m_sentStream;
}

void RtcMediaPeer::setAudioMuted(bool muted)
{
    m_audioMuted = muted;
    if (m_backend)
        m_backend->setAudioMuted(muted);
}

void RtcMediaPeer::setRemoteVideo(std::shared_ptr<RtcVideoProcessor> processor)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    m_remoteVideo = std::move(processor);
}

void RtcMediaPeer::setRemoteVoice(VoiceOut voiceOut)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    m_remoteVoice = std::move(voiceOut);
}

void RtcMediaPeer::onRemoteVoice(const qint16 *samples, int count)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    if (m_remoteVoice)
        m_remoteVoice(samples, count);
}

void RtcMediaPeer::onRemoteFrame(QImage frame, int line)
{
    if (frame.isNull())
        return;
    std::shared_ptr<RtcVideoProcessor> processor;
    if (line == ShareLine) {
        const qint64 now = steadyMs();
        const qint64 last = m_lastShareFrameMs.exchange(now);
        m_remoteShareFrames++;
        if (last == 0 || now - last >= kShareIdleMs)
            emit remoteShareStarted();
        std::lock_guard<std::mutex> guard(m_remoteMutex);
        processor = m_remoteShare;
    } else {
        if (m_remoteFrames++ == 0)
            emit remoteVideoStarted();
        std::lock_guard<std::mutex> guard(m_remoteMutex);
        processor = m_remoteVideo;
    }
    if (!processor)
        return;
    if (m_config.pictures && line == ShareLine) {
        m_config.pictures->push(processor, std::move(frame), RtcPictureRoad::Work::EnhanceShare);
        return;
    }
    // The small picture still comes while the member is shown large (it has just been
    // asked for the big one, or cannot send it): shown at the big picture's size.
    const QSize shown = m_config.videoSize;
    if (m_config.pictures && m_bigAsked && frame.width() < shown.width()
        && frame.height() < shown.height()) {
        m_config.pictures->push(processor, std::move(frame), RtcPictureRoad::Work::Upscale, shown);
        return;
    }
    if (m_config.pictures)
        m_config.pictures->forget(processor);
    processor->deliverFrame(std::move(frame));
}

void RtcMediaPeer::sendShareFrame(const QImage &frame)
{
    if (!m_backend || frame.isNull())
        return;
    // Rows of 32-bit pixels have no padding: the backend sends the picture's own pixels.
    m_backend->sendShareFrame(frame.format() == QImage::Format_RGB32
                                      || frame.format() == QImage::Format_ARGB32
                                  ? frame
                                  : frame.convertToFormat(QImage::Format_RGB32));
}

void RtcMediaPeer::setRemoteShare(std::shared_ptr<RtcVideoProcessor> processor)
{
    std::lock_guard<std::mutex> guard(m_remoteMutex);
    m_remoteShare = std::move(processor);
}

bool RtcMediaPeer::isRemoteShareActive() const
{
    const qint64 last = m_lastShareFrameMs;
    return last != 0 && steadyMs() - last < kShareIdleMs;
}

void RtcMediaPeer::requestStats()
{
    if (m_backend)
        m_backend->requestStats();
}

void RtcMediaPeer::onLocalDescription(bool offer, const QString &sdp)
{
    emit signalOut(offer ? RtcSignal::offer(sdp) : RtcSignal::answer(sdp));
}

void RtcMediaPeer::onLocalCandidate(int mline, const QString &candidate)
{
    if (!isOwnAddress(RtcSignal::candidateAddress(candidate)))
        return;
    emit signalOut(RtcSignal::iceCandidate(mline, candidate));
}

void RtcMediaPeer::onConnectionState(int state)
{
    m_connectionState = state;
    emit connectionStateChanged(state);
}

void RtcMediaPeer::onRemoteLevel(int level)
{
    if (m_remoteLevel.exchange(level) != level)
        emit remoteAudioLevelChanged(level);
}

void RtcMediaPeer::onStats(const QVariantMap &stats)
{
    emit statsReady(stats);
}

void RtcMediaPeer::onFailure(const QString &why)
{
    fail(why);
}

bool RtcMediaPeer::event(QEvent *event)
{
    if (event->type() == FailureEvent::type()) {
        tellFailure(static_cast<FailureEvent *>(event)->why);
        return true;
    }
    return QObject::event(event);
}

void RtcMediaPeer::fail(const QString &why)
{
    // From a pipeline's thread (its bus reports an element's error there) the failure is
    // posted to this object's thread, by its native id alone: asking Qt for the caller's
    // QThread, or logging there (a message's stream is a QObject), makes Qt adopt the native
    // thread and keep data for it until it ends, and GStreamer's pooled threads may end at
    // exit after QtCore has gone, leaving that data behind.  Posting does not adopt.
    if (QThread::currentThreadId() != m_ownThreadId) {
        QCoreApplication::postEvent(this, new FailureEvent(why));
        return;
    }
    tellFailure(why);
}

void RtcMediaPeer::tellFailure(const QString &why)
{
    qWarning().noquote() << "media:" << why;
    if (!m_failed.exchange(true))
        emit failed(why);
}
