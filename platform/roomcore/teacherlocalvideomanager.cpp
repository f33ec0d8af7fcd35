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
}

void TeacherLocalVideoManager::closeVideoTag()
{
    journal("closeVideoTag");
}

void TeacherLocalVideoManager::setVideoUrl(const QString &url)
{
    journal("setVideoUrl", { url });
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
    return m_videos.value(index);
}
