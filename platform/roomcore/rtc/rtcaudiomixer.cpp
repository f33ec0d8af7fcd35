/*
 * Plays one file by a clock of its own: the position is m_baseMs plus the time since m_clock was
 * last started, and the speaker's player and the class's feed are told to follow it. The report
 * timer drives tick(), which also notices the end of a round and either loops or finishes.
 * Whatever moves the position or changes the state rewrites m_baseMs or restarts the clock, then
 * calls placeInClass() so that the feed stays in step. m_sent says whether the feed takes part at
 * all.
 */
#include "rtcaudiomixer.h"

#include "rtcaudiofile.h"
#include "rtcmusicdecoder.h"
#include "rtcmusicfeed.h"
#include "rtcspeakertest.h"

#include <QDebug>
#include <QMediaPlayer>
#include <QUrl>

RtcAudioMixer::RtcAudioMixer(std::shared_ptr<RtcMusicFeed> classFeed, QObject *parent)
    : QObject(parent)
    , m_classFeed(std::move(classFeed))
{
    m_reportTimer.setInterval(kReportIntervalMs);
    connect(&m_reportTimer, &QTimer::timeout, this, &RtcAudioMixer::tick);
    if (m_classFeed) {
        // The decoder exists exactly when there is a feed, and m_sent is set only when there is
        // one, so code guarded by m_sent uses both without a null check.
        m_decoder = new RtcMusicDecoder(m_classFeed, this);
        connect(m_decoder, &RtcMusicDecoder::finished, this, [this](qint64 durationMs) {
            // Only a file whose header did not tell its length learns it here.
            if (m_state != Stopped && m_durationMs == 0 && durationMs > 0)
                m_durationMs = durationMs;
        });
    }
}

RtcAudioMixer::~RtcAudioMixer()
{
    // The feed is shared and can outlive the mixer, so it is stopped here.
    stop();
}

bool RtcAudioMixer::start(const QString &filePath, int loopCount, int volume,
                          const QString &speakerId, int publishVolume)
{
    stop();
    qint64 durationMs = 0;
    const RtcAudioFile::Result read = RtcAudioFile::readDurationMs(filePath, durationMs);
    // Other results go on to play; a length still 0 means unknown, and tick() then never sees an
    // end.
    if (read == RtcAudioFile::Result::CannotOpen || read == RtcAudioFile::Result::BadFormat) {
        const int error
            = read == RtcAudioFile::Result::CannotOpen ? ErrorCannotOpen : ErrorBadFormat;
        qWarning().noquote() << "audio mixing: cannot play" << filePath << "error" << error;
        const quint64 generation = m_generation;
        // Reported from the event loop, so the caller has its false before the signal comes. The
        // generation, taken after the stop() above, no longer matches if start() or stop() runs in
        // between, and the report is then dropped.
        QTimer::singleShot(0, this, [this, generation, error] {
            // A later start or stop has its own story to tell.
            if (generation == m_generation)
                emit stateChanged(Stopped, error);
        });
        return false;
    }
    m_path = filePath;
    m_durationMs = durationMs;
    // Counts the rounds still to play, the current one included: 3 plays three times, 0 becomes 1,
    // and a negative count becomes -1, which tick() never counts down.
    m_loopsLeft = loopCount < 0 ? -1 : qMax(1, loopCount);
    m_volume = qBound(0, volume, 100);
    m_baseMs = 0;
    m_clock.start();
    setState(Playing);
    m_reportTimer.start();
    playOnSpeaker(speakerId);
    m_sent = m_classFeed && publishVolume != kNotSent;
    if (m_sent) {
        m_decoder->decode(filePath);
        m_classFeed->setVolume(publishVolume);
        placeInClass();
    }
    return true;
}

void RtcAudioMixer::placeInClass()
{
    if (!m_sent)
        return;
    if (m_state == Playing)
        m_classFeed->play(positionMs());
    else
        m_classFeed->pause();
}

void RtcAudioMixer::playOnSpeaker(const QString &speakerId)
{
    if (!RtcSpeakerTest::isSystemSpeaker(speakerId))
        return;
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 durationMs) {
            // Only a file whose header did not tell its length learns it from the player.
            if (m_state != Stopped && m_durationMs == 0 && durationMs > 0)
                m_durationMs = durationMs;
        });
        connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                [this](QMediaPlayer::Error) {
                    qWarning().noquote() << "audio mixing: the speaker cannot play" << m_path
                                         << m_player->errorString();
                });
    }
    m_player->setMedia(QUrl::fromLocalFile(m_path));
    m_player->setVolume(m_volume);
    m_player->play();
}

void RtcAudioMixer::stop()
{
    ++m_generation;
    m_reportTimer.stop();
    if (m_player)
        m_player->stop();
    // Tested before m_sent is cleared: a mixing that was not sent leaves the feed alone.
    if (m_sent) {
        m_decoder->cancel();
        m_classFeed->stop();
        m_sent = false;
    }
    // Set directly and not through setState(), so no report goes out; finish() relies on this and
    // sends its own.
    m_state = Stopped;
    m_baseMs = 0;
    m_durationMs = 0;
    m_path.clear();
}

void RtcAudioMixer::pause(bool paused)
{
    if (m_state == Stopped || paused == (m_state == Paused))
        return;
    if (paused) {
        // Read while the state is still Playing: once it is Paused, positionMs() returns m_baseMs
        // and the time played since the last clock start would be lost.
        m_baseMs = positionMs();
        m_reportTimer.stop();
        if (m_player)
            m_player->pause();
        setState(Paused);
        placeInClass();
    } else {
        m_clock.start();
        m_reportTimer.start();
        if (m_player && !m_path.isEmpty())
            m_player->play();
        setState(Playing);
        placeInClass();
    }
}

void RtcAudioMixer::setVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    if (m_player)
        m_player->setVolume(m_volume);
    if (m_sent)
        m_classFeed->setVolume(m_volume);
}

void RtcAudioMixer::setPosition(qint64 positionMs)
{
    if (m_state == Stopped)
        return;
    qint64 position = qMax<qint64>(0, positionMs);
    if (m_durationMs > 0)
        position = qMin(position, m_durationMs);
    // While paused the new base alone counts; the clock started here is started again on resuming.
    m_baseMs = position;
    m_clock.start();
    if (m_player)
        m_player->setPosition(position);
    placeInClass();
}

qint64 RtcAudioMixer::positionMs() const
{
    if (m_state != Playing)
        return m_baseMs;
    return m_baseMs + m_clock.elapsed();
}

void RtcAudioMixer::tick()
{
    qint64 position = positionMs();
    // A tick can come late, even by several rounds, so the excess is carried over. With a length
    // of 1000 ms, 3 rounds left and a position of 2150, the loop goes to 1150 with 2 left, then to
    // 150 with 1 left, and 150 is reported. With 1 left, the full length is reported and the
    // mixing ends.
    while (m_durationMs > 0 && position >= m_durationMs) {
        if (m_loopsLeft == 1) {
            emit positionReported(quint64(m_durationMs));
            finish();
            return;
        }
        if (m_loopsLeft > 1)
            --m_loopsLeft;
        position -= m_durationMs;
        m_baseMs = position;
        m_clock.start();
        // The player may have reached the end of its media already, so it needs play() as well as
        // the new position.
        if (m_player) {
            m_player->setPosition(position);
            m_player->play();
        }
        placeInClass();
    }
    emit positionReported(quint64(position));
}

void RtcAudioMixer::finish()
{
    stop();
    emit stateChanged(Stopped, NoError);
}

void RtcAudioMixer::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state, NoError);
}
