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

    void syncVideo();
    void stopSyncVideo();

signals:
    void onInitInfo(const VideoInfo &info);
    void onPlayVideo(int playing);

protected:
    explicit LocalVideoManagerBase();
};
