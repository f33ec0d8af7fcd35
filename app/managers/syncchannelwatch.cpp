/*
 * Turns the signals of SyncManager into reports and into three signals for the owner. watch()
 * makes the connections; each handler then sends its report through report() and emits what the
 * change means. stopWatchingErrors() and stop() narrow this by disconnecting, so the connections
 * are the only state kept here.
 */
#include "app/managers/syncchannelwatch.h"

#include "app/Util/commonhelper.h"
#include "app/managers/sessionerrortips.h"

#include "roomcore/eventtracting.h"
#include "roomcore/syncmanager.h"
#include "stavelog/stavelog.h"

#include <QJsonObject>

#include <glog/logging.h>

namespace {

// Sends one change two ways: value goes only into the usage event, status and code only into the
// JSON of the remote log.
void report(const char *eventName, const QString &value, const char *status, int code)
{
    EventTracting::sendClientcommonEvent(QString::fromLatin1(eventName), value);
    const QJsonObject state { { QStringLiteral("status"), QString::fromLatin1(status) },
                              { QStringLiteral("code"), code } };
    Stavelog::instance()->report(QStringLiteral("fenz_act_info"), jsonToString(state));
}

} // namespace

SyncChannelWatch::SyncChannelWatch(QObject *parent)
    : QObject(parent)
{ }

void SyncChannelWatch::watch()
{
    // Call this once per stop(): connect() does not filter duplicates, so a second call would run
    // each handler twice per signal.
    SyncManager *sync = SyncManager::instance();
    connect(sync, &SyncManager::joinedFenzChannel, this, &SyncChannelWatch::onJoined);
    connect(sync, &SyncManager::fenzServerError, this, &SyncChannelWatch::onServerError);
    connect(sync, &SyncManager::fenzServerInactive, this, &SyncChannelWatch::onServerInactive);
    connect(sync, &SyncManager::fenzChannelError, this, &SyncChannelWatch::onChannelError);
    connect(sync, &SyncManager::fenzChannelInactive, this, &SyncChannelWatch::onChannelInactive);
    connect(sync, &SyncManager::fenzChannelActive, this, &SyncChannelWatch::onChannelActive);
}

void SyncChannelWatch::stopWatchingErrors()
{
    SyncManager *sync = SyncManager::instance();
    // A null slot matches whichever handler of this object is connected, so the join connection,
    // which is not named here, stays.
    disconnect(sync, &SyncManager::fenzServerError, this, nullptr);
    disconnect(sync, &SyncManager::fenzServerInactive, this, nullptr);
    disconnect(sync, &SyncManager::fenzChannelError, this, nullptr);
    disconnect(sync, &SyncManager::fenzChannelInactive, this, nullptr);
    disconnect(sync, &SyncManager::fenzChannelActive, this, nullptr);
}

void SyncChannelWatch::stop()
{
    disconnect(SyncManager::instance(), nullptr, this, nullptr);
}

void SyncChannelWatch::onJoined()
{
    report("FenzServiceActive", QString(), "ServiceActive", 0);
    emit sigJoined();
}

void SyncChannelWatch::onChannelActive()
{
    // No earlier loss is remembered, so false can be emitted without a true before it.
    emit sigReconnecting(false);
    report("FenzChannelActive", QString(), "ChannelActive", 0);
    LOG(INFO) << "onFenzChannelActive";
}

void SyncChannelWatch::onChannelInactive(int code)
{
    emit sigReconnecting(true);
    report("FenzChannelInactive", QString::number(code), "ChannelInactive", code);
    LOG(WARNING) << "onFenzChannelInactive:" << code;
}

void SyncChannelWatch::onServerInactive(int code)
{
    // Losing the server and losing the channel look the same to the receiver; within this class
    // only onChannelActive() takes the state back.
    emit sigReconnecting(true);
    report("FenzServiceInActive", QString::number(code), "ServerInactive", code);
    LOG(WARNING) << "onFenzServerInactive:" << code;
}

void SyncChannelWatch::onChannelError(int code)
{
    report("FenzChannelError", QString::number(code), "ChannelError", code);
    LOG(WARNING) << "onFenzChannelError:" << code;
    // Emitted last, so the report and the log line are already out when a directly connected
    // receiver opens a notice or starts leaving.
    emit sigFatalError(syncChannelErrorTip(code));
}

void SyncChannelWatch::onServerError(int code)
{
    report("FenzServiceError", QString::number(code), "ServerError", code);
    LOG(WARNING) << "onFenzServerError:" << code;
    emit sigFatalError(syncServerErrorTip(code));
}
