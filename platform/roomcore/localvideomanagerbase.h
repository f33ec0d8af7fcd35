#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/videoinfo.h"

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

signals:
    void onInitInfo(const VideoInfo &info);
    void onPlayVideo(int playing);

protected:
    explicit LocalVideoManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    void resetState() override;
    // The teacher opened a video page, or closed it, while this client is in the class.
    virtual void onVideoArrived(const VideoInfo &info) { Q_UNUSED(info) }
    virtual void onVideoClosed() { }
    // Set by a view that told the client of the video as it came.
    bool m_told = false;

private:
    bool m_open = false;
    VideoInfo m_video;
};
