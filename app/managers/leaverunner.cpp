/*
 * Carries out the room part of a LeaveSteps record. run() keeps a fixed order: the first message,
 * the teacher's clearing, leaving the room, "classClose", then the end of the watch on sync
 * errors. Room information, role, engine and windows come from shared managers. Room information
 * and engine may be null; the steps then go on with default values or without the engine calls.
 */
#include "app/managers/leaverunner.h"

#include "app/Util/windowsmanager.h"
#include "app/managers/masterconnection.h"
#include "app/managers/recordschedule.h"
#include "app/managers/roomsync.h"
#include "app/managers/syncchannelwatch.h"

#include "roomcore/configmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include <QString>
#include <QVariantMap>

#include <glog/logging.h>

namespace {

QVariantMap liveIdData()
{
    const auto model = ConfigManager::instance()->getRoomInfo();
    return { { QStringLiteral("liveId"), model ? model->liveId : qint64(0) } };
}

// The preview channel name goes out under the key "liveId" too, so the value is a string here and
// a number in liveIdData().
QVariantMap previewChannelData()
{
    const auto model = ConfigManager::instance()->getRoomInfo();
    return { { QStringLiteral("liveId"), model ? model->previewChannel : QString() } };
}

} // namespace

LeaveRunner::LeaveRunner(MasterConnection *master, RecordSchedule *recordSchedule,
                         SyncChannelWatch *syncWatch)
    : m_master(master)
    , m_recordSchedule(recordSchedule)
    , m_syncWatch(syncWatch)
{ }

void LeaveRunner::run(const LeaveSteps &steps)
{
    sendFirstMessage(steps.firstMessage);
    // Clearing has to come before leaveRoom(), which can leave the channel and stop the
    // synchronisation.
    if (steps.clearTeacherRoom)
        clearTeacherRoom();
    LOG(INFO) << (steps.firstMessage == LeaveSteps::FirstMessage::PreviewClassClose
                      ? "leave preview class room"
                      : "leave class room");
    leaveRoom(steps.room);
    if (steps.sendClassClose)
        m_master->send(QStringLiteral("classClose"), liveIdData());
    if (steps.stopWatchingSyncErrors)
        m_syncWatch->stopWatchingErrors();
}

void LeaveRunner::sendFirstMessage(LeaveSteps::FirstMessage message)
{
    switch (message) {
    case LeaveSteps::FirstMessage::None:
        break;
    case LeaveSteps::FirstMessage::ClassOver:
        m_master->send(QStringLiteral("classOver"), liveIdData());
        break;
    case LeaveSteps::FirstMessage::Quit:
        m_master->send(QStringLiteral("quit"), liveIdData());
        break;
    case LeaveSteps::FirstMessage::PreviewClassClose:
        m_master->send(QStringLiteral("classClose"), previewChannelData());
        break;
    }
}

// The teacher leaves the boards, slides, pages, videos and timers empty for the next class.
void LeaveRunner::clearTeacherRoom()
{
    // leaveStepsFor() asks for clearing without looking at the role, so the role is tested here
    // and nothing happens for anyone but the teacher.
    if (!UserManager::isTeacherRole())
        return;
    LOG(INFO) << "clearRoomStatus";
    m_recordSchedule->endClass();
    const auto model = ConfigManager::instance()->getRoomInfo();
    RoomSync::clearTeacherRoom(model && model->cloudPPT);
}

void LeaveRunner::leaveRoom(LeaveSteps::Room room)
{
    // Returns before the engine, the windows and RoomSync are touched; only the recording schedule
    // is ended.
    if (room == LeaveSteps::Room::StopRecordingOnly) {
        m_recordSchedule->endClass();
        return;
    }
    const bool wasRecording = m_recordSchedule->isRecording();
    m_recordSchedule->endClass();
    RoomStatusManager *status = RoomStatusManager::instance();
    if (UserManager::isTeacherRole() && wasRecording && status->isScreenShareMode())
        status->stopScreenShareMode();
    RtcEngineBase *rtc = RtcEngineManager::instance()->engine();
    // The engine is marked as leaving first, so the mark is already set while the windows close
    // and the channel is left.
    if (rtc)
        rtc->setLeaving(true);
    if (room == LeaveSteps::Room::LeaveClosingWindows)
        WindowsManager::instance()->closeClassWindows();
    if (rtc)
        rtc->leaveChannel();
    // Runs with or without an engine, so the synchronisation stops in both cases.
    RoomSync::stopAll();
}
