/*
 * Tells the class time as the local clock plus an offset, or as a fixed value while one is set.
 * One mutex guards all of these fields, so a reader never sees a half-made change.
 */
#include "servertime.h"

#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>

ServerTime *ServerTime::instance()
{
    static ServerTime time;
    return &time;
}

ServerTime::ServerTime() = default;

void ServerTime::getServerTime()
{
    journal("getServerTime");
    {
        QMutexLocker lock(&m_mutex);
        m_synced = true;
    }
    // Queued, so the caller returns before the signal goes out; the time is read when the event
    // runs, not when it was asked for.
    QMetaObject::invokeMethod(
        this, [this]() { emit onGetServerTime(true, getNowTime()); }, Qt::QueuedConnection);
}

qint64 ServerTime::getNowTime() const
{
    QMutexLocker lock(&m_mutex);
    if (m_fixed)
        return m_fixedNowMs;
    return QDateTime::currentMSecsSinceEpoch() + m_offsetMs;
}

bool ServerTime::isSynced() const
{
    QMutexLocker lock(&m_mutex);
    return m_synced;
}

void ServerTime::setFixedTime(qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    m_fixed = true;
    m_fixedNowMs = nowMs;
}

void ServerTime::advance(qint64 ms)
{
    QMutexLocker lock(&m_mutex);
    // Fixed at 1000, advance(500) reads 1500. The offset stays as it was, so clearFixedTime() goes
    // back to the local clock plus the old offset.
    if (m_fixed)
        m_fixedNowMs += ms;
    else
        m_offsetMs += ms;
}

void ServerTime::clearFixedTime()
{
    QMutexLocker lock(&m_mutex);
    m_fixed = false;
}

void ServerTime::setOffset(qint64 offsetMs)
{
    QMutexLocker lock(&m_mutex);
    m_offsetMs = offsetMs;
}

void ServerTime::resetState()
{
    QMutexLocker lock(&m_mutex);
    m_offsetMs = 0;
    m_fixed = false;
    m_fixedNowMs = 0;
    m_synced = false;
}
