#pragma once

// Seams for tests: play the class server and the other members, read what Roomcore was
// asked to do, and start every case from a fresh room.  Compiled into the library (they
// cost nothing unless called).  Signals of Roomcore objects are public, so a test can
// also emit any of them directly, e.g. emit SyncManager::instance()->fenzServerError(-1004).

#include "roomcore/isynctransport.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roomjournal.h"
#include "roomcore/rtctypes.h"
#include "roomcore/syncmessage.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <memory>

namespace RoomcoreTesting {

// Every manager back to its state after construction (role 0, empty models, loopback
// transport, real clock, default devices and room file), the journal, the usage events
// and the record of sent sync messages cleared.  Messages still on the way are dropped.
ROOMCORE_EXPORT void resetRoom();

// The journal: calls the client made, oldest first, of one class (and operation).
ROOMCORE_EXPORT QVector<RoomJournal::Entry> calls(const QString &className,
                                                  const QString &operation = QString());
ROOMCORE_EXPORT bool wasCalled(const QString &className, const QString &operation);
ROOMCORE_EXPORT void clearJournal();

// The server clock: fixed at a time until advanced (or back to the real clock).
ROOMCORE_EXPORT void setServerTime(qint64 nowMs);
ROOMCORE_EXPORT void advanceServerTime(qint64 ms);
ROOMCORE_EXPORT void useRealServerTime();

// Another member speaks: the message reaches every subscriber at once, as if it came
// from the network.
ROOMCORE_EXPORT void receiveFromMember(const QString &senderId, const QString &topic,
                                       const QString &type, const QJsonObject &body = {});
// What this member sent over the sync channel (of one topic when given), oldest first.
ROOMCORE_EXPORT QVector<SyncMessage> sentSyncMessages(const QString &topic = QString());
// Replaces the loopback, e.g. with one that keeps frames to deliver them later.
ROOMCORE_EXPORT void setSyncTransport(std::unique_ptr<ISyncTransport> transport);

// The room description ConfigManager::init() reads when no server is configured.
ROOMCORE_EXPORT void setLocalRoomFile(const QString &path);

// RTC: make initEngine fail; the delay of the engine's answers; the engine reports.
ROOMCORE_EXPORT void setRtcInitFails(bool fails);
ROOMCORE_EXPORT void setRtcStateDelayMs(int delayMs);
ROOMCORE_EXPORT void emitRtcError(int code, const QString &text);
ROOMCORE_EXPORT void emitChannelState(const QString &channel, rtc::ConnectionState state);

} // namespace RoomcoreTesting
