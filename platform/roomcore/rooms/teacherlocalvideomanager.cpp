/*
 * Leads the class's video player from the teacher's client. The address is published as "video"
 * and the player as "player"; m_sent holds the player's state, position and volume, and each
 * control changes one of them before publishPlayer sends the whole. An address must be set before
 * a control reaches the class, and closeVideo takes it away again.
 */
#include "teacherlocalvideomanager.h"

#include <QDebug>

TeacherLocalVideoManager *TeacherLocalVideoManager::instance()
{
    static TeacherLocalVideoManager manager;
    return &manager;
}

TeacherLocalVideoManager::TeacherLocalVideoManager() = default;

void TeacherLocalVideoManager::startVideo(const QString &url, const QString &name,
                                          const QString &extra)
{
    journal("startVideo", url, name, extra);
    if (!isTeacherRole()) {
        qWarning().noquote() << "localvideo: startVideo refused: only the teacher starts one";
        return;
    }
    // The same address is not published twice; replaying a video only restarts its player.
    if (url != m_videoUrl)
        setVideoUrl(url);
    // A fresh player keeps the last video's position and volume from carrying over.
    m_sent = VideoProtocolParser();
    publishPlayer("startVideo");
}

void TeacherLocalVideoManager::playVideo(bool playing)
{
    journal("playVideo", playing);
    // Position and volume stay as they are, so pausing does not move the player.
    m_sent.state = playing ? VideoProtocolParser::PlayState::Playing
                           : VideoProtocolParser::PlayState::Paused;
    publishPlayer("playVideo");
}

void TeacherLocalVideoManager::stopVideo()
{
    journal("stopVideo");
    m_sent.state = VideoProtocolParser::PlayState::Stopped;
    publishPlayer("stopVideo");
}

void TeacherLocalVideoManager::setVideoProcess(int positionMs)
{
    journal("setVideoProcess", positionMs);
    // A position of -250 becomes 0; there is no upper limit here.
    m_sent.position = qMax(0, positionMs);
    publishPlayer("setVideoProcess");
}

void TeacherLocalVideoManager::setVideoVolume(int volume)
{
    journal("setVideoVolume", volume);
    // For example, 130 is sent as 100 and -5 as 0.
    m_sent.volume = qBound(0, volume, 100);
    publishPlayer("setVideoVolume");
}

bool TeacherLocalVideoManager::publishPlayer(const char *operation)
{
    if (!isTeacherRole()) {
        qWarning().noquote() << "localvideo:" << operation
                             << "refused: only the teacher's player leads the class";
        return false;
    }
    // No address means no open video, so a control used after closeVideo sends nothing.
    if (m_videoUrl.isEmpty())
        return false;
    return publishState(QStringLiteral("player"), QStringLiteral("player"), m_sent.toBody());
}

void TeacherLocalVideoManager::closeVideo(bool notify)
{
    journal("closeVideo", notify);
    m_videoUrl.clear();
    m_sent = VideoProtocolParser();
    // The local fields are already cleared here; without notify the class's published state stays.
    if (!notify || !isTeacherRole())
        return;
    clearState(QStringLiteral("video"), QStringLiteral("video"));
    clearState(QStringLiteral("player"), QStringLiteral("player"));
    publish(QStringLiteral("videoClose"));
}

void TeacherLocalVideoManager::closeVideoTag()
{
    journal("closeVideoTag");
}

void TeacherLocalVideoManager::setVideoUrl(const QString &url)
{
    journal("setVideoUrl", url);
    if (url.isEmpty() || !isTeacherRole())
        return;
    m_videoUrl = url;
    QString name;
    // The loop runs to the end, so of several entries with this address the one with the highest
    // index gives the name. An address outside the list is published with an empty name.
    for (const VideoInfo &video : qAsConst(m_videos)) {
        if (video.remoteUrl == url)
            name = video.name;
    }
    publishState(QStringLiteral("video"), QStringLiteral("video"),
                 { { QStringLiteral("url"), url }, { QStringLiteral("name"), name } });
}

void TeacherLocalVideoManager::pauseIfPlaying()
{
    journal("pauseIfPlaying");
}

bool TeacherLocalVideoManager::videoListEmpty() const
{
    return m_videos.isEmpty();
}

QMap<int, VideoInfo> TeacherLocalVideoManager::videoMap() const
{
    return m_videos;
}

void TeacherLocalVideoManager::setVideoMap(const QMap<int, VideoInfo> &videos)
{
    m_videos = videos;
}

VideoInfo TeacherLocalVideoManager::getVideo(int index) const
{
    // An index outside the list gives a default VideoInfo.
    return m_videos.value(index);
}
