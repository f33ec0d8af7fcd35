/*
 * Keeps track of the video the teacher has open in the class. Sync messages of type "video" and
 * "videoClose" set or clear it and then call the hooks of the teacher or student subclass.
 * syncVideo announces the same video by signal, and m_told, which a subclass may also set, keeps
 * it from being announced twice.
 */
#include "localvideomanagerbase.h"

#include <QDebug>
#include <QTimer>

#include "rolepair.h"
#include "studentlocalvideomanager.h"
#include "teacherlocalvideomanager.h"
#include "usermanager.h"

LocalVideoManagerBase::LocalVideoManagerBase()
    : RoomManagerBase(QStringLiteral("localvideo"))
{
    setTeacherOnly(QStringLiteral("video"));
    setTeacherOnly(QStringLiteral("videoClose"));
    setStateKind(QStringLiteral("video"));
}

void LocalVideoManagerBase::syncVideo()
{
    journal("syncVideo");
    // The flags are read when the timer fires, so a video closed in the meantime is not announced,
    // and two calls in a row announce it once.
    QTimer::singleShot(0, this, [this] {
        if (!m_open || m_told)
            return;
        m_told = true;
        emit onInitInfo(m_video);
    });
}

void LocalVideoManagerBase::resetState()
{
    m_open = false;
    m_told = false;
    m_video = VideoInfo();
}

void LocalVideoManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "localvideo:" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    if (message.type == QLatin1String("videoClose")) {
        // A close with nothing open does not reach onVideoClosed.
        if (!m_open)
            return;
        resetState();
        onVideoClosed();
        return;
    }
    if (message.type != QLatin1String("video"))
        return;
    const QString url = message.body.value(QStringLiteral("url")).toString();
    if (url.isEmpty()) {
        qWarning().noquote() << "localvideo: video from" << message.senderId
                             << "refused: no address";
        return;
    }
    // A repeat of the open address keeps m_told and calls no hook; a different name sent with it
    // is not taken over.
    if (m_open && url == m_video.remoteUrl)
        return;
    m_open = true;
    // Cleared before onVideoArrived, so that a subclass can set it there and have it last.
    m_told = false;
    m_video = VideoInfo();
    m_video.remoteUrl = url;
    m_video.name = message.body.value(QStringLiteral("name")).toString();
    onVideoArrived(m_video);
}

void LocalVideoManagerBase::stopSyncVideo()
{
    // The journal entry is all this does; the open video stays.
    journal("stopSyncVideo");
}

LocalVideoManagerBase *LocalVideoManagerBase::current()
{
    return rolePair<LocalVideoManagerBase, TeacherLocalVideoManager, StudentLocalVideoManager>();
}
