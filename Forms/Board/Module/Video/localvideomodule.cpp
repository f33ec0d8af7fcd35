#include "Forms/Board/Module/Video/localvideomodule.h"

LocalVideoModule::LocalVideoModule(QWidget *parent)
    : QWidget(parent)
    , m_playBar(new QWidget(this))
{
    m_playBar->setObjectName(QStringLiteral("LocalVideoPlayBar"));
    m_playBar->setAttribute(Qt::WA_TransparentForMouseEvents); // empty: the page takes input
    m_playBar->hide();
}

void LocalVideoModule::startPlay(const VideoInfo &info)
{
    Q_UNUSED(info)
    m_playing = true;
}

void LocalVideoModule::setPlayBarVisible(bool visible)
{
    m_playBar->setVisible(visible);
}

void LocalVideoModule::pauseIfPlaying()
{
    m_playing = false;
}
