#include "roomstatusmanager.h"

#include "datacenter.h"
#include "roomcore/jsonnumber.h"
#include "practiceteachermanager.h"

#include <QDebug>

RoomStatusManager *RoomStatusManager::instance()
{
    static RoomStatusManager manager;
    return &manager;
}

namespace {
// Each kind of change is one state key: the latest of each is what a member finds.
const char *const kStatusTypes[] = { "startTime", "start", "over", "share", "chess", "status" };

// The class's times, when its description gave them from its opening, count from the
// class's start: until now they counted from this program's start-up.
void countFromClassStart(qint64 startMs)
{
    ClassroomModel *model = DataCenter::instance()->getClassroomModel().get();
    if (!model || !model->startFromOpening)
        return;
    const qint64 scheduled = startMs + model->startOffsetMs;
    if (model->endFromStart)
        model->endTime += scheduled - model->startTime;
    model->startTime = scheduled;
}
} // namespace

RoomStatusManager::RoomStatusManager()
    : RoomManagerBase(QStringLiteral("roomstatus"))
{
    for (const char *type : kStatusTypes) {
        setTeacherOnly(QLatin1String(type));
        setStateKind(QLatin1String(type));
    }
    // Tutoring is the practice pages' word: the student the teacher tutors there.
    PracticeTeacherManager *practice = PracticeTeacherManager::instance();
    m_tutorStudent = practice->tutorStudent();
    connect(practice, &PracticeTeacherManager::onTutorChanged, this,
            [this](const QString &userId) { m_tutorStudent = userId; });
}

void RoomStatusManager::publishStatus(const QString &type, const QJsonObject &body)
{
    publishState(type, type, body);
}

void RoomStatusManager::syncStatus()
{
    journal("syncStatus");
    emit onInitStatusHighPriority(status());
    emit onInited();
    // The stored state has been applied by now: a class without a start begins as its
    // teacher enters.
    if (isTeacherRole() && !m_classStarted && !m_classOver)
        emit onActived();
}

void RoomStatusManager::stopSync()
{
    journal("stopSync");
}

void RoomStatusManager::setCheckingDevice(bool checking)
{
    journal("setCheckingDevice", checking);
    m_checkingDevice = checking;
}

void RoomStatusManager::setStartTime(qint64 startTimeMs)
{
    journal("setStartTime", startTimeMs);
    // The client writes back the time it heard: that, or a second start, sends nothing.
    if (!isTeacherRole() || m_startTimeSent
        || DataCenter::instance()->getClassroomModel()->classStartTime != 0)
        return;
    m_startTimeSent = true;
    countFromClassStart(startTimeMs);
    publishStatus(QStringLiteral("startTime"), { { QStringLiteral("time"), double(startTimeMs) } });
}

void RoomStatusManager::setClassStart()
{
    journal("setClassStart");
    if (!isTeacherRole() || m_classStarted)
        return;
    // Known from now on, so that its echo is no news.
    m_classStarted = true;
    publishStatus(QStringLiteral("start"));
}

void RoomStatusManager::setClassOver()
{
    journal("setClassOver");
    publishStatus(QStringLiteral("over"));
}

void RoomStatusManager::setScreenShareMode()
{
    journal("setScreenShareMode");
    publishStatus(QStringLiteral("share"), { { QStringLiteral("on"), true } });
}

void RoomStatusManager::stopScreenShareMode()
{
    journal("stopScreenShareMode");
    publishStatus(QStringLiteral("share"), { { QStringLiteral("on"), false } });
}

void RoomStatusManager::setStatus(int mode, int subMode)
{
    journal("setStatus", mode, subMode);
    publishStatus(QStringLiteral("status"), RoomStatusProtocolParser(mode, subMode).toJson());
}

RoomStatusProtocolParser RoomStatusManager::status() const
{
    return RoomStatusProtocolParser(m_screenShare ? RoomStatusProtocolParser::ScreenShare
                                                  : RoomStatusProtocolParser::Courseware,
                                    m_subMode);
}

void RoomStatusManager::setChessMode(bool on)
{
    journal("setChessMode", on);
    publishStatus(QStringLiteral("chess"), { { QStringLiteral("on"), on } });
}

void RoomStatusManager::setMinorCameraOn(bool on)
{
    journal("setMinorCameraOn", on);
}

void RoomStatusManager::onSyncMessage(const SyncMessage &message)
{
    const QString &type = message.type;
    if (type == QLatin1String("over")) {
        if (m_classOver)
            return;
        m_classOver = true;
        emit sigClassOver();
    } else if (type == QLatin1String("share")) {
        const bool on = message.body.value(QStringLiteral("on")).toBool();
        if (on == m_screenShare)
            return;
        m_screenShare = on;
        emit sigUpdateShareMode();
        emit onStatusChanged(status());
    } else if (type == QLatin1String("status")) {
        RoomStatusProtocolParser next;
        QString reason;
        if (!RoomStatusProtocolParser::parse(message.body, &next, &reason)) {
            qWarning().noquote() << "room status from" << message.senderId << "ignored:" << reason;
            return;
        }
        m_subMode = next.subMode();
        m_screenShare = next.mode() == RoomStatusProtocolParser::ScreenShare;
        emit onStatusChanged(status());
    } else if (type == QLatin1String("chess")) {
        m_chess = message.body.value(QStringLiteral("on")).toBool();
    } else if (type == QLatin1String("startTime")) {
        qint64 startMs = 0;
        QString reason;
        if (!JsonNumber::toInt64(message.body.value(QStringLiteral("time")), 0,
                                 JsonNumber::kMaxExact, &startMs, &reason)) {
            qWarning().noquote() << "class start time from" << message.senderId
                                 << "ignored: time is" << reason;
            return;
        }
        qint64 &known = DataCenter::instance()->getClassroomModel()->classStartTime;
        if (startMs == known)
            return;
        known = startMs;
        countFromClassStart(startMs);
        emit onInitStartTime(startMs);
    } else if (type == QLatin1String("start")) {
        if (m_classStarted)
            return;
        m_classStarted = true;
        emit onActived();
    }
}

void RoomStatusManager::resetState()
{
    m_checkingDevice = false;
    m_classStarted = false;
    m_startTimeSent = false;
    m_classOver = false;
    m_screenShare = false;
    m_chess = false;
    m_weiqi = false;
    m_subMode = RoomStatusProtocolParser::Whiteboard;
    m_tutorStudent.clear();
    airplayMirroring = false;
}
