/*
 * Follows the teacher's shared video: onSyncMessage keeps the open video and the last player state
 * heard, and role hooks pass changes on to the derived manager. A view learns of the video either
 * at once, from onVideoArrived, or later through syncVideo, and m_told records which has happened
 * so it isn't told twice. A player message may come before its video, so the state is kept even
 * while nothing is open and saved once the video arrives.
 */
#include "localvideomanagerbase.h"

#include <QDebug>
#include <QTimer>

#include "rolepair.h"
#include "studentlocalvideomanager.h"
#include "teacherlocalvideomanager.h"
#include "usermanager.h"

LocalVideoManagerBase::LocalVideoManagerBase()
    : RoomManagerBase(QStringLiteral("localvideo"))
{
    setTeacherOnly(QStringLiteral("video"));
    setTeacherOnly(QStringLiteral("videoClose"));
    setTeacherOnly(QStringLiteral("player"));
    setStateKind(QStringLiteral("video"));
    setStateKind(QStringLiteral("player"));
}

void LocalVideoManagerBase::syncVideo()
{
    journal("syncVideo");
    // The checks run inside the queued call, because the video may close or be told of before it
    // runs. Of two calls queued together, the second finds m_told set and does nothing.
    QTimer::singleShot(0, this, [this] {
        if (!m_open || m_told)
            return;
        m_told = true;
        // Saved before the signal, so a slot of onInitInfo can already read getInitVideoParser;
        // playing comes last, when the view knows its video.
        keepSavedPlayer();
        emit onInitInfo(m_video);
        playAlong();
    });
}

void LocalVideoManagerBase::keepSavedPlayer()
{
    // A copy: later player messages don't alter the saved state.
    if (m_playerHeard)
        m_initParser = std::make_unique<VideoProtocolParser>(m_player);
}

void LocalVideoManagerBase::playAlong()
{
    // A student who comes while the video plays plays along; the teacher's player leads.
    if (m_playerHeard && isStudentRole()
        && m_player.state == VideoProtocolParser::PlayState::Playing)
        emit onPlayVideo(1);
}

void LocalVideoManagerBase::deleteInitVideoParser()
{
    journal("deleteInitVideoParser");
    m_initParser.reset();
}

void LocalVideoManagerBase::resetState()
{
    forgetVideo();
}

void LocalVideoManagerBase::forgetVideo()
{
    m_open = false;
    m_told = false;
    m_video = VideoInfo();
    m_player = VideoProtocolParser();
    m_playerHeard = false;
    m_initParser.reset();
}

void LocalVideoManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "localvideo:" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    if (message.type == QLatin1String("player")) {
        onPlayerMessage(message);
        return;
    }
    if (message.type == QLatin1String("videoClose")) {
        // A close with nothing open leaves an early player state in place.
        if (!m_open)
            return;
        // Only the video goes: the teacher's list of videos stays for the next one.
        forgetVideo();
        onVideoClosed();
        return;
    }
    if (message.type != QLatin1String("video"))
        return;
    const QString url = message.body.value(QStringLiteral("url")).toString();
    if (url.isEmpty()) {
        qWarning().noquote() << "localvideo: video from" << message.senderId
                             << "refused: no address";
        return;
    }
    // The same address again keeps the player state and m_told as they are.
    if (m_open && url == m_video.remoteUrl)
        return;
    if (m_open) {
        // Another video replaces the one shown: its player starts afresh.
        m_player = VideoProtocolParser();
        m_playerHeard = false;
    }
    m_open = true;
    m_told = false;
    m_video = VideoInfo();
    m_video.remoteUrl = url;
    m_video.name = message.body.value(QStringLiteral("name")).toString();
    // The class's stored player may come before its video.
    keepSavedPlayer();
    onVideoArrived(m_video);
    // True only when the hook told its view just now; otherwise syncVideo plays along later.
    if (m_told)
        playAlong();
}

void LocalVideoManagerBase::onPlayerMessage(const SyncMessage &message)
{
    VideoProtocolParser now;
    QString error;
    // Parsed into a local, so a refused body leaves the last good state untouched.
    if (!VideoProtocolParser::fromBody(message.body, &now, &error)) {
        qWarning().noquote() << "localvideo: player from" << message.senderId
                             << "refused:" << error;
        return;
    }
    const VideoProtocolParser before = m_player;
    m_player = now;
    m_playerHeard = true;
    onPlayerChanged(before, now);
}

void LocalVideoManagerBase::stopSyncVideo()
{
    journal("stopSyncVideo");
}

LocalVideoManagerBase *LocalVideoManagerBase::current()
{
    return rolePair<LocalVideoManagerBase, TeacherLocalVideoManager, StudentLocalVideoManager>();
}
