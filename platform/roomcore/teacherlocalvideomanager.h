#pragma once

#include "roomcore/localvideomanagerbase.h"
#include "roomcore/roomcore_global.h"
#include <QMap>

// The teacher's local videos.
class ROOMCORE_EXPORT TeacherLocalVideoManager : public LocalVideoManagerBase
{
    Q_OBJECT
public:
    static TeacherLocalVideoManager *instance();

    // Closes the video page; with notify, for the whole class.
    void closeVideo(bool notify);
    // Drops the mark of the video page the class shows.
    void closeVideoTag();
    // The address of the video the page plays, shown to the whole class.
    void setVideoUrl(const QString &url);
    // The address of the video the class is shown; empty while no video page is open.
    QString getVideoUrl() const { return m_videoUrl; }
    void pauseIfPlaying();
    bool videoListEmpty() const;
    QMap<int, VideoInfo> videoMap() const;
    // The class's prepared videos, keyed by their place in the list from 0.  The room
    // description's list of videos is not read yet: only tests fill it.
    void setVideoMap(const QMap<int, VideoInfo> &videos);
    VideoInfo getVideo(int index) const;
    void resetState() override
    {
        LocalVideoManagerBase::resetState();
        m_videos.clear();
        m_videoUrl.clear();
    }

private:
    TeacherLocalVideoManager();
    QMap<int, VideoInfo> m_videos;
    QString m_videoUrl;
};
