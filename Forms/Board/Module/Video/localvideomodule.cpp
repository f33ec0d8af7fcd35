#include "Forms/Board/Module/Video/localvideomodule.h"

LocalVideoModule::LocalVideoModule(QWidget *parent)
    : QWidget(parent)
{ }

void LocalVideoModule::startPlay(const VideoInfo &info)
{
    Q_UNUSED(info)
    m_playing = true;
}

void LocalVideoModule::setPlayBarVisible(bool visible)
{
    m_playBarVisible = visible;
}

void LocalVideoModule::pauseIfPlaying()
{
    m_playing = false;
}
