/*
 * Turns the hooks of LocalVideoManagerBase into signals, comparing the player before and after so
 * that only what changed is told.
 */
#include "studentlocalvideomanager.h"

StudentLocalVideoManager *StudentLocalVideoManager::instance()
{
    static StudentLocalVideoManager manager;
    return &manager;
}

StudentLocalVideoManager::StudentLocalVideoManager() = default;

void StudentLocalVideoManager::onVideoArrived(const VideoInfo &info)
{
    m_told = true;
    emit onReceiveUrl(info);
}

void StudentLocalVideoManager::onVideoClosed()
{
    emit onCloseVideo();
}

void StudentLocalVideoManager::onPlayerChanged(const VideoProtocolParser &before,
                                               const VideoProtocolParser &now)
{
    using State = VideoProtocolParser::PlayState;
    if (now.volume != before.volume)
        emit onReceiveVolumn(now.volume);
    // Stopped has its own signal; otherwise 1 means playing and 0 any other state. When one update
    // changes several values, volume is told first, then state, then position.
    if (now.state != before.state) {
        if (now.state == State::Stopped)
            emit onStopVideo();
        else
            emit onPlayVideo(now.state == State::Playing ? 1 : 0);
    }
    if (now.position != before.position)
        emit onReceiveProgress(int(now.position));
}
