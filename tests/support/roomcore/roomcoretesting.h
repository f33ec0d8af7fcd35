#pragma once

// Test support over Roomcore: play the class server and the other members, read what
// Roomcore was asked to do, and start every case from a fresh room.  Only test programs
// link it.  Signals of Roomcore objects are public, so a test can also emit any of them
// directly, e.g. emit SyncManager::instance()->fenzServerError(-1004).

#include "roomcore/eventtracting.h"
#include "roomcore/isynctransport.h"
#include "roomcore/roomjournal.h"
#include "roomcore/rtccamerachoice.h"
#include "roomcore/rtcdevicesource.h"
#include "roomcore/rtctypes.h"
#include "roomcore/syncmessage.h"
#include "stavelog/stavelog.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace RoomcoreTesting {

// Every manager back to its state after construction (role 0, empty models, loopback
// transport, real clock, the local engines, the fixed devices and the default room file), the
// journal (calls, sent sync messages, usage events) and the remote-log reports cleared, and
// recording on.
// Messages still on the way are dropped.
void resetRoom();

// Turns keeping the journal (calls, sent sync messages, usage events) and the remote-log
// reports on or off, all together (the program runs with it off).  For a
// test that reads them without resetting the room.
void setRecording(bool on);

// The journal: calls the client made, oldest first, of one class (and operation).
QVector<RoomJournal::Entry> calls(const QString &className, const QString &operation = QString());
bool wasCalled(const QString &className, const QString &operation);
void clearJournal();

// The usage events tracked, oldest first, and their names.
QVector<EventTracting::Event> events();
QStringList eventNames();
void clearEvents();

// The remote-log reports, oldest first.
QVector<Stavelog::Report> reports();
void clearReports();

// The server clock: fixed at a time until advanced (or back to the real clock).
void setServerTime(qint64 nowMs);
void advanceServerTime(qint64 ms);
void useRealServerTime();

// Lists a member in the room information's roster (replacing an entry of that id), as a
// class server's answer would: its role (1 the teacher) and name are the roster's word, not
// what its own "join" says.
void listInRoster(const QString &userId, const QString &nickname, int role = 0);

// Another member speaks: the message reaches every subscriber at once, as if it came
// from the network.
void receiveFromMember(const QString &senderId, const QString &topic, const QString &type,
                       const QJsonObject &body = {});
// What this member sent over the sync channel (of one topic when given), oldest first.
QVector<SyncMessage> sentSyncMessages(const QString &topic = QString());
void clearSentSyncMessages();
// How many messages of the type this member sent on the topic.
int sentOfType(const QString &topic, const QString &type);
// Lets the loopback hand back what was sent, and the answers to those echoes, until a few
// rounds of the event loop pass without anything new being sent (or the rounds run out: a
// client that answers its own echo never gets quiet).
void settleSync();
// Replaces the loopback, e.g. with one that keeps frames to deliver them later.
void setSyncTransport(std::unique_ptr<ISyncTransport> transport);

// The room description ConfigManager::init() reads when no server is configured, named
// as the program takes it: the "room" key of the test configuration in the
// application-data folder (empty: the built-in room again).
void setLocalRoomFile(const QString &path);

// What the cameras without a device show in the engines made from now on, as the program
// is told: the test configuration's "camera" in the application-data folder ("bars" for
// the colour bars, none for the person).  resetRoom goes back to the person.
void setCameraPicture(RtcCameraPicture picture);

// RTC: the engines made from now on (until the next resetRoom) fail to start, or answer
// after the delay given; the engine reports.
void setRtcInitFails(bool fails);
void setRtcStateDelayMs(int delayMs);
void emitRtcError(int code, const QString &text);
void emitChannelState(const QString &channel, rtc::ConnectionState state);

// The devices the engines list: after resetRoom a fixed set of two of each kind, never
// the machine's.  setDevices changes one kind (empty: the machine has none of it) for the
// running engine and those made later.
void setDevices(RtcDeviceSource::Kind kind, const QVector<RtcDeviceInfo> &devices);
QVector<RtcDeviceInfo> devices(RtcDeviceSource::Kind kind);

} // namespace RoomcoreTesting
