#pragma once

#include "roomcore/localvideomanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of the teacher's local video.
class ROOMCORE_EXPORT StudentLocalVideoManager : public LocalVideoManagerBase
{
    Q_OBJECT
public:
    static StudentLocalVideoManager *instance();

signals:
    // The teacher opened a video page for the class, or closed it.
    void onReceiveUrl(const VideoInfo &info);
    void onCloseVideo();

protected:
    void onVideoArrived(const VideoInfo &info) override;
    void onVideoClosed() override;

private:
    StudentLocalVideoManager();
};
