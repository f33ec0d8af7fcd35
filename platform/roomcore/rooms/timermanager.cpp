/*
 * Shares one running timer and its board position between the members of a room. Starting, moving
 * or ending a timer changes no field here; it sends a message, and onSyncMessage passes each
 * arriving one to a handler that checks the body, stores the values and emits a signal. syncInfo
 * replays the stored values as signals, while resetState forgets them silently.
 */
#include "timermanager.h"

#include "servertime.h"

#include <QDebug>
#include <QTimer>

namespace {
const char kTimer[] = "timer";
const char kPlace[] = "place";
const char kRemove[] = "remove";
// State keys: the running timer and its place, one each.
const char kTimerKey[] = "timer";
const char kPlaceKey[] = "place";
} // namespace

TimerManager *TimerManager::instance()
{
    static TimerManager manager;
    return &manager;
}

TimerManager::TimerManager()
    : RoomManagerBase(QStringLiteral("timer"))
{
    qRegisterMetaType<TimerProtocol::Type>("TimerProtocol::Type");
    for (const char *type : { kTimer, kPlace, kRemove })
        setTeacherOnly(QLatin1String(type));
    setStateKind(QLatin1String(kTimer));
    setStateKind(QLatin1String(kPlace));
}

void TimerManager::stopSync()
{
    journal("stopSync");
}

void TimerManager::syncInfo()
{
    journal("syncInfo");
    // The zero delay lets the caller return first, so slots connected right after this call still
    // hear the signals. The fields are read when the lambda runs, not when syncInfo is called.
    QTimer::singleShot(0, this, [this] {
        if (m_hasTimer)
            emit timerRestored(m_timer.type, m_timer.startMs, m_timer.durationMs);
        if (m_place.x() >= 0 && m_place.y() >= 0)
            emit timerSlideRestored(m_place.x(), m_place.y());
    });
}

void TimerManager::addTimer(int durationMs, TimerProtocol::Type type)
{
    journal("addTimer", durationMs, int(type));
    if (!isTeacherRole())
        return;
    TimerProtocol::Timer timer;
    timer.type = type;
    // Stamped in server time, so the start means the same moment on machines whose own clocks
    // differ.
    timer.startMs = ServerTime::instance()->getNowTime();
    timer.durationMs = durationMs;
    publishState(QLatin1String(kTimerKey), QLatin1String(kTimer), TimerProtocol::timerBody(timer));
}

void TimerManager::moveTimer(int x, int y)
{
    journal("moveTimer", x, y);
    if (!isTeacherRole())
        return;
    publishState(QLatin1String(kPlaceKey), QLatin1String(kPlace),
                 TimerProtocol::placeBody(QPoint(x, y)));
}

void TimerManager::removeTimer()
{
    journal("removeTimer");
    if (!isTeacherRole())
        return;
    // Clears what is kept under the timer key, then tells the members. m_hasTimer stays set here
    // until onRemove runs.
    clearState(QLatin1String(kTimerKey), QLatin1String(kTimer));
    publish(QLatin1String(kRemove));
}

void TimerManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String(kTimer))
        onTimer(message);
    else if (message.type == QLatin1String(kPlace))
        onPlace(message);
    else if (message.type == QLatin1String(kRemove))
        onRemove();
}

void TimerManager::onTimer(const SyncMessage &message)
{
    TimerProtocol::Timer timer;
    QString error;
    // A refused body leaves m_timer and m_hasTimer alone, so a malformed message cannot replace a
    // running timer.
    if (!TimerProtocol::readTimer(message.body, &timer, &error)) {
        qWarning().noquote() << "timer: timer from" << message.senderId << "refused:" << error;
        return;
    }
    m_hasTimer = true;
    m_timer = timer;
    emit timerRestored(timer.type, timer.startMs, timer.durationMs);
}

void TimerManager::onPlace(const SyncMessage &message)
{
    QPoint place;
    QString error;
    if (!TimerProtocol::readPlace(message.body, &place, &error)) {
        qWarning().noquote() << "timer: place from" << message.senderId << "refused:" << error;
        return;
    }
    m_place = place;
    emit timerSlideMove(place.x(), place.y());
}

void TimerManager::onRemove()
{
    // A second removal in a row emits nothing. The place survives a removal, so syncInfo can still
    // announce it.
    if (!m_hasTimer)
        return;
    m_hasTimer = false;
    m_timer = TimerProtocol::Timer();
    emit timerRemove();
}

void TimerManager::resetState()
{
    m_hasTimer = false;
    m_timer = TimerProtocol::Timer();
    // The initial value again: syncInfo's test for non-negative coordinates then skips the place.
    m_place = QPoint(-1, -1);
}
