#include "pushwebmanagerbase.h"

#include "roomcore/jsonnumber.h"
#include "rolepair.h"
#include "studentpushwebmanager.h"
#include "teacherpushwebmanager.h"
#include "usermanager.h"

#include <QDebug>
#include <QTimer>

PushWebManagerBase::PushWebManagerBase()
    : RoomManagerBase(QStringLiteral("pushweb"))
{
    setTeacherOnly(QStringLiteral("push"));
    setTeacherOnly(QStringLiteral("pushEnd"));
    setStateKind(QStringLiteral("push"));
}

void PushWebManagerBase::syncInfo()
{
    journal("syncInfo");
    QTimer::singleShot(0, this, [this] {
        if (!m_pushed || m_told)
            return;
        m_told = true;
        emit onInit(PushWebProtocol::FullPanel, m_url, m_title, m_data, m_startTime, m_isSurf);
    });
}

void PushWebManagerBase::stopSync()
{
    journal("stopSync");
}

void PushWebManagerBase::resetState()
{
    m_pushed = false;
    m_told = false;
    m_url.clear();
    m_title.clear();
    m_data = {};
    m_startTime = 0;
    m_isSurf = false;
}

void PushWebManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "pushweb:" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    if (message.type == QLatin1String("pushEnd")) {
        if (!m_pushed)
            return;
        resetState();
        emit onEndWeb();
        return;
    }
    if (message.type != QLatin1String("push"))
        return;
    const QString kind = message.body.value(QStringLiteral("kind")).toString();
    const QString url = message.body.value(QStringLiteral("url")).toString();
    if (url.isEmpty() || (kind != QLatin1String("web") && kind != QLatin1String("surf"))) {
        qWarning().noquote() << "pushweb: push from" << message.senderId
                             << "refused: no kind or address";
        return;
    }
    const QString title = message.body.value(QStringLiteral("title")).toString();
    const QJsonObject data = message.body.value(QStringLiteral("local")).toObject();
    // When the push began (seconds); a push without one is shown as begun now.
    qint64 startTime = 0;
    const QJsonValue start = message.body.value(QStringLiteral("startTime"));
    QString why;
    if (!start.isUndefined()
        && !JsonNumber::toInt64(start, 0, JsonNumber::kMaxExact, &startTime, &why)) {
        qWarning().noquote() << "pushweb: push from" << message.senderId << "refused: startTime"
                             << why;
        return;
    }
    const bool isSurf = kind == QLatin1String("surf");
    if (m_pushed && url == m_url && title == m_title && data == m_data && isSurf == m_isSurf)
        return; // the same page again (kept state read a second time)
    m_pushed = true;
    m_told = false;
    m_url = url;
    m_title = title;
    m_data = data;
    m_startTime = startTime;
    m_isSurf = isSurf;
    onPushArrived(PushWebProtocol::FullPanel, url, title, data);
}

PushWebManagerBase *PushWebManagerBase::current()
{
    return rolePair<PushWebManagerBase, TeacherPushWebManager, StudentPushWebManager>();
}
