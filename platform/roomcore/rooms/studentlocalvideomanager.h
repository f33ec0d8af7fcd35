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
    // The teacher's player: its position (ms), its volume (0..100), and its stop; play and
    // pause come as LocalVideoManagerBase::onPlayVideo.  Each when it changed.
    void onReceiveProgress(int positionMs);
    void onReceiveVolumn(int volume);
    void onStopVideo();

protected:
    void onVideoArrived(const VideoInfo &info) override;
    void onVideoClosed() override;
    void onPlayerChanged(const VideoProtocolParser &before,
                         const VideoProtocolParser &now) override;

private:
    StudentLocalVideoManager();
};
