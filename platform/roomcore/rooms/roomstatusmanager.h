#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/roomstatusprotocolparser.h"

// The state of the class: started, over, what the board shows, screen share, device
// check.  Changes the teacher makes reach every member over the sync channel.
// onTimeOver and onLiveTimeUpdate are the client's own: its class clock emits them (time
// over once the grace period after the scheduled end has passed, on the teacher's client).
//
// The class start: the teacher's entering (syncStatus) opens a class that has not begun,
// and a member hearing of a start it did not know yet (live, or stored when it joins) is
// told too, both through onActived, once.  The client answers onActived with
// setStartTime and setClassStart; only the teacher's client sends them, each once per
// class: a start already known (the teacher's own echo, a class it rejoins) sends nothing.
// A class whose description counts its times from its opening (the embedded room's)
// counts them from that start, the teacher's own at once, everyone else's as it is heard:
// its clock shows one class time in every program, also in one started again.
class ROOMCORE_EXPORT RoomStatusManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static RoomStatusManager *instance();

    void syncStatus();
    void stopSync();

    void setCheckingDevice(bool checking);
    bool isCheckingDevice() const { return m_checkingDevice; }

    // Teacher only: announces when the class began, unless it has a start time already.
    void setStartTime(qint64 startTimeMs);
    // Teacher only: announces the start, unless the class is known to have begun.
    void setClassStart();
    void setClassOver();
    bool isClassOver() const { return m_classOver; }
    // The start was heard or announced (the class is running unless it is over).
    bool isClassStarted() const { return m_classStarted; }

    void setScreenShareMode();
    void stopScreenShareMode();
    bool isScreenShareMode() const { return m_screenShare; }
    // The teacher's page: RoomStatusProtocolParser's mode and sub-mode.
    void setStatus(int mode, int subMode);
    // What the board shows now, as the room last said.
    RoomStatusProtocolParser status() const;
    void setChessMode(bool on);
    bool isChessMode() const { return m_chess; }
    bool isWeiQiMode() const { return m_weiqi; }
    bool isWhiteBoardMode() const
    {
        return !m_screenShare && m_subMode == RoomStatusProtocolParser::Whiteboard;
    }
    bool isPPTMode() const
    {
        return !m_screenShare && m_subMode == RoomStatusProtocolParser::SlideDeck;
    }
    bool isCloudMode() const
    {
        return !m_screenShare && m_subMode == RoomStatusProtocolParser::CloudCourseware;
    }
    bool isAirplayMode() const { return airplayMirroring; }
    // Whether the teacher tutors a student on the practice pages, and which one.
    bool isTutoring() const { return !m_tutorStudent.isEmpty(); }
    bool isTutorStudent(const QString &userId) const { return m_tutorStudent == userId; }
    void setMinorCameraOn(bool on);

    void resetState() override;

    // Set by the client while an iPad mirrors its screen onto the board.
    bool airplayMirroring = false;

signals:
    void onTimeOver();
    void sigClassOver();
    void onLiveTimeUpdate(bool classStarted, qint64 liveTimeMs, bool showEndTime, qint64 endTimeMs);
    void sigUpdateShareMode();
    void onActived();
    void onInitStartTime(qint64 startTimeMs);
    void onInited();
    // On entering (syncStatus), before onInited: the status to restore.
    void onInitStatusHighPriority(const RoomStatusProtocolParser &status);
    // The teacher changed the page or started or ended a screen share.
    void onStatusChanged(const RoomStatusProtocolParser &status);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    RoomStatusManager();
    void publishStatus(const QString &type, const QJsonObject &body = {});

    bool m_checkingDevice = false;
    bool m_classStarted = false; // heard of a start, or announced one
    bool m_startTimeSent = false;
    bool m_classOver = false;
    bool m_screenShare = false;
    bool m_chess = false;
    bool m_weiqi = false;
    int m_subMode = RoomStatusProtocolParser::Whiteboard;
    QString m_tutorStudent;
};
