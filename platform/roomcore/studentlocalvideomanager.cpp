/*
 * Turns the base class's two video hooks into signals for listeners; an arrival sets m_told before
 * its signal goes out.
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
