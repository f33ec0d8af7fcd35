/*
 * Keeps the class's prepared videos and the address of the one being shown, and tells the class
 * when that changes. Only the teacher's client publishes.
 */
#include "teacherlocalvideomanager.h"

TeacherLocalVideoManager *TeacherLocalVideoManager::instance()
{
    static TeacherLocalVideoManager manager;
    return &manager;
}

TeacherLocalVideoManager::TeacherLocalVideoManager() = default;

void TeacherLocalVideoManager::closeVideo(bool notify)
{
    journal("closeVideo", { notify });
    // Forgotten before the checks below, so a student's client, or a close without notify, drops
    // the address too.
    m_videoUrl.clear();
    if (!notify || !isTeacherRole())
        return;
    clearState(QStringLiteral("video"), QStringLiteral("video"));
    publish(QStringLiteral("videoClose"));
}

void TeacherLocalVideoManager::closeVideoTag()
{
    journal("closeVideoTag");
}

void TeacherLocalVideoManager::setVideoUrl(const QString &url)
{
    journal("setVideoUrl", { url });
    // An early return here leaves the address shown so far in place.
    if (url.isEmpty() || !isTeacherRole())
        return;
    m_videoUrl = url;
    QString name;
    // There is no break, so if two videos share the address the one with the higher key gives the
    // name; with no match the name stays empty.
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
    // An index not in the map gives a default-constructed VideoInfo.
    return m_videos.value(index);
}
