#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/videoinfo.h"
#include "roomcore/videoprotocolparser.h"

#include <memory>

// A local video played on the board in step for everyone.  Base of the
// teacher/student pair.
class ROOMCORE_EXPORT LocalVideoManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    // TeacherLocalVideoManager for the teacher, StudentLocalVideoManager for a student.
    static LocalVideoManagerBase *current();

    // Announces the video the class shows with onInitInfo (from the event loop), as on
    // entering; nothing when none is open or a student was already told of it.
    void syncVideo();
    void stopSyncVideo();

    // The teacher's player as the class left it, when the client entered a class that
    // shows a video and the teacher had played it (syncVideo); null otherwise and once
    // dropped.
    const VideoProtocolParser *getInitVideoParser() const { return m_initParser.get(); }
    void deleteInitVideoParser();

signals:
    void onInitInfo(const VideoInfo &info);
    // A student's: the teacher played (1) or paused (0) the video.
    void onPlayVideo(int playing);

protected:
    explicit LocalVideoManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    void resetState() override;
    // The teacher opened a video page, or closed it, while this client is in the class.
    virtual void onVideoArrived(const VideoInfo &info) { Q_UNUSED(info) }
    virtual void onVideoClosed() { }
    // The teacher's player changed (a student's client follows it).
    virtual void onPlayerChanged(const VideoProtocolParser &before, const VideoProtocolParser &now)
    {
        Q_UNUSED(before)
        Q_UNUSED(now)
    }
    // Set by a view that told the client of the video as it came.
    bool m_told = false;

private:
    void onPlayerMessage(const SyncMessage &message);
    void forgetVideo();
    // Keeps the player heard before the video as its saved state (getInitVideoParser).
    void keepSavedPlayer();
    // A student's client told of a playing video plays it.
    void playAlong();

    bool m_open = false;
    VideoInfo m_video;
    // The teacher's player as last heard, and whether anything was heard since the video
    // came.
    VideoProtocolParser m_player;
    bool m_playerHeard = false;
    std::unique_ptr<VideoProtocolParser> m_initParser;
};
