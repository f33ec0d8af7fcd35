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

    // The video page plays this video: the class is shown it, with the player at its start.
    void startVideo(const QString &url, const QString &name, const QString &extra);
    // The teacher's player, told to the class: play (true) or pause (false), stop, the
    // position (ms, never below 0) and the volume (0..100).
    void playVideo(bool playing);
    void stopVideo();
    void setVideoProcess(int positionMs);
    void setVideoVolume(int volume);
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
    // The class's prepared videos, keyed by their place in the list from 0 (the room
    // description's "videos", given when the room is read).
    void setVideoMap(const QMap<int, VideoInfo> &videos);
    VideoInfo getVideo(int index) const;
    void resetState() override
    {
        LocalVideoManagerBase::resetState();
        m_videos.clear();
        m_videoUrl.clear();
        m_sent = VideoProtocolParser();
    }

private:
    // Tells the class the player as it now is; false on a student's client.
    bool publishPlayer(const char *operation);

    TeacherLocalVideoManager();
    QMap<int, VideoInfo> m_videos;
    QString m_videoUrl;
    // The player as last told to the class.
    VideoProtocolParser m_sent;
};
