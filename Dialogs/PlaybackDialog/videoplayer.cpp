#include "Dialogs/PlaybackDialog/videoplayer.h"

#include "roomcore/localclassaccess.h"

#include <QFileInfo>
#include <QMediaContent>
#include <QMediaPlayer>
#include <QNetworkRequest>
#include <QUrl>
#include <QVideoWidget>

namespace {

QUrl mediaUrl(const QString &file)
{
    const QUrl url(file);
    if (url.isRelative() || url.scheme().size() == 1) // no scheme, or a drive letter
        return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    return url;
}

} // namespace

VideoPlayer::VideoPlayer(QWidget *parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this, QMediaPlayer::VideoSurface))
    , m_video(new QVideoWidget(parent))
{
    m_video->setAttribute(Qt::WA_NoSystemBackground);
    m_player->setVideoOutput(m_video);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { onMediaStatus(int(status)); });
    connect(m_player, &QMediaPlayer::stateChanged, this,
            [this](QMediaPlayer::State state) { onState(int(state)); });
    connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
            [this](QMediaPlayer::Error code) { onError(int(code)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, &VideoPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &VideoPlayer::durationChanged);
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (seekable && m_pendingSeekMs >= 0)
            seek(m_pendingSeekMs);
    });
    connect(m_player, &QMediaPlayer::notifyIntervalChanged, this,
            &VideoPlayer::notifyIntervalChanged);
}

VideoPlayer::~VideoPlayer()
{
    // Ends the media's threads and requests before the video widget goes.
    m_running = false;
    m_player->disconnect(this);
    m_player->stop();
}

QWidget *VideoPlayer::videoWidget() const
{
    return m_video;
}

void VideoPlayer::setRequestHeaders(const Headers &headers)
{
    m_headers = headers;
}

void VideoPlayer::setFile(const QString &url)
{
    m_file = url;
}

void VideoPlayer::load()
{
    // The part being replaced ends without counting as stopped.
    m_running = false;
    m_loading = true;
    m_startPending = true;
    m_pendingSeekMs = -1;
    QNetworkRequest request(mediaUrl(m_file));
    for (const auto &header : qAsConst(m_headers))
        request.setRawHeader(header.first, header.second);
    LocalClassAccess::sign(&request); // the embedded room's server answers only its own
    m_player->setMedia(QMediaContent(request));
}

void VideoPlayer::play()
{
    // A part played to its end starts over, as a stopped part does.  The media back end
    // would go on from the end and stop again at once, and a stream that ended cannot be
    // sought back: the part is opened again (loaded() comes again).
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        load();
    m_player->play();
}

void VideoPlayer::pause(bool paused)
{
    if (paused)
        m_player->pause();
    else
        m_player->play();
}

void VideoPlayer::stop()
{
    m_player->stop();
}

void VideoPlayer::seek(qint64 positionMs)
{
    // A part still opening, or one that has only just started, may not seek yet (and the
    // media back end may still call the part it replaces seekable): the seek is made again
    // once it can.
    const qint64 at = qMax<qint64>(0, positionMs);
    m_pendingSeekMs = m_loading || !m_player->isSeekable() ? at : -1;
    m_player->setPosition(at);
}

qint64 VideoPlayer::position() const
{
    return m_player->position();
}

qint64 VideoPlayer::duration() const
{
    return qMax<qint64>(0, m_player->duration());
}

int VideoPlayer::notifyInterval() const
{
    return m_player->notifyInterval();
}

bool VideoPlayer::isPlaying() const
{
    return m_player->state() == QMediaPlayer::PlayingState;
}

bool VideoPlayer::isPaused() const
{
    return m_player->state() == QMediaPlayer::PausedState;
}

void VideoPlayer::setMuted(bool muted)
{
    m_player->setMuted(muted);
}

void VideoPlayer::setVolume(double volume)
{
    m_player->setVolume(qBound(0, qRound(volume * 100), 100));
}

double VideoPlayer::volume() const
{
    return m_player->volume() / 100.0;
}

bool VideoPlayer::isMute() const
{
    return m_player->isMuted();
}

void VideoPlayer::onMediaStatus(int status)
{
    emit mediaStatusChanged(status);
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
        if (m_loading) {
            m_loading = false;
            if (m_pendingSeekMs >= 0)
                seek(m_pendingSeekMs);
            emit loaded();
        }
        break;
    case QMediaPlayer::InvalidMedia:
        m_loading = false;
        break;
    default:
        break;
    }
}

void VideoPlayer::onState(int state)
{
    switch (QMediaPlayer::State(state)) {
    case QMediaPlayer::PlayingState:
        if (m_startPending) {
            m_startPending = false;
            if (m_startPositionMs > 0)
                seek(m_startPositionMs);
        }
        if (!m_running) {
            m_running = true;
            emit started();
        }
        break;
    case QMediaPlayer::StoppedState:
        if (m_running) {
            m_running = false;
            m_startPending = true; // the next play begins at the start position again
            const qint64 at = m_player->position();
            emit stopped();
            emit stoppedAt(at);
        }
        break;
    case QMediaPlayer::PausedState:
        break;
    }
}

void VideoPlayer::onError(int code)
{
    emit error(VideoPlayerError { code, m_player->errorString() });
}
