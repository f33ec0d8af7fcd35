/*
 * Keeps which web page the class shows and which members may work it, both driven by sync
 * messages. onSyncMessage() splits them: "web" and "webEnd" go to onWeb(), "auth" changes the set
 * of members, and other types go on to ICanvasManager. A message that repeats the present state
 * ends without a signal or hook.
 */
#include "coursewaremanagerbase.h"

#include "rolepair.h"
#include "studentcoursewaremanager.h"
#include "syncmessage.h"
#include "teachercoursewaremanager.h"
#include "usermanager.h"

#include <QDebug>
#include <QTimer>

CoursewareManagerBase::CoursewareManagerBase()
    : ICanvasManager(QStringLiteral("courseware"))
{
    setTeacherOnly(QStringLiteral("auth"));
    setTeacherOnly(QStringLiteral("web"));
    setTeacherOnly(QStringLiteral("webEnd"));
    setStateKind(QStringLiteral("auth"));
    setStateKind(QStringLiteral("web"));
}

void CoursewareManagerBase::syncInfo()
{
    journal("syncInfo");
    // The page is read when the event loop runs the lambda, so one that ended after this call is
    // not announced. With this as context, the call is dropped if the manager is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!m_webUrl.isEmpty())
            emit onInitInfo(m_webUrl, m_webTitle);
    });
}

void CoursewareManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_authed.clear();
    m_webUrl.clear();
    m_webTitle.clear();
}

void CoursewareManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String("web") || message.type == QLatin1String("webEnd")) {
        onWeb(message);
        return;
    }
    if (message.type != QLatin1String("auth")) {
        ICanvasManager::onSyncMessage(message);
        return;
    }
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return;
    const bool add = message.body.value(QStringLiteral("add")).toBool();
    // Equal means no change: adding a member already in the set, or removing one who is not. A
    // message without "add" reads as false and so removes.
    if (add == m_authed.contains(userId))
        return;
    if (add)
        m_authed.insert(userId);
    else
        m_authed.remove(userId);
    emit onChangeUserAuth(userId, add);
}

CoursewareManagerBase *CoursewareManagerBase::current()
{
    return rolePair<CoursewareManagerBase, TeacherCoursewareManager, StudentCoursewareManager>();
}

void CoursewareManagerBase::onWeb(const SyncMessage &message)
{
    if (message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "courseware:" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    if (message.type == QLatin1String("webEnd")) {
        if (m_webUrl.isEmpty())
            return;
        m_webUrl.clear();
        m_webTitle.clear();
        onWebEnded();
        return;
    }
    const QString url = message.body.value(QStringLiteral("url")).toString();
    const QString title = message.body.value(QStringLiteral("title")).toString();
    // An empty m_webUrl means that no page is shown, so an empty address cannot be taken as a
    // page.
    if (url.isEmpty()) {
        qWarning().noquote() << "courseware: page from" << message.senderId
                             << "refused: no address";
        return;
    }
    // A new title for the same address still counts as a change.
    if (url == m_webUrl && title == m_webTitle)
        return;
    // Stored before the hook runs, so webUrl() already gives the new page inside onWebArrived().
    m_webUrl = url;
    m_webTitle = title;
    onWebArrived(url, title);
}
