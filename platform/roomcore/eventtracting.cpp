/*
 * Writes each tracked event to the log and, while recording is on, also keeps it in memory for
 * later reading. The send functions shape their arguments into an Event and hand it to keep(),
 * which appends it to one process-wide store. The recording flag is atomic and the mutex guards
 * the list, so threads may send and read at the same time.
 */
#include "eventtracting.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

struct Store
{
    std::atomic<bool> recording { false };
    QMutex mutex;
    QVector<EventTracting::Event> events;
};

Store &store()
{
    static Store s;
    return s;
}

void keep(const EventTracting::Event &event)
{
    qInfo().noquote() << "event" << event.name << event.value;
    Store &s = store();
    // Read without the mutex, so an event that is only logged takes no lock.
    if (!s.recording.load())
        return;
    QMutexLocker lock(&s.mutex);
    s.events.append(event);
}

} // namespace

void EventTracting::sendClientcommonEvent(const QString &name, const QString &value)
{
    keep(Event { Kind::ClientCommon, name, value, {} });
}

void EventTracting::sendCustomEvent(const QString &name, const QMap<QString, QVariant> &fields)
{
    keep(Event { Kind::Custom, name, QString(), fields });
}

void EventTracting::sendEvent(const QString &name, int deviceStatus, const QString &userId,
                              int stageStatus, int rosterStatus, const QString &text)
{
    // The numbers and the user id go into the fields; text becomes the event's value, which the
    // log line shows.
    QMap<QString, QVariant> fields;
    fields.insert(QStringLiteral("deviceStatus"), deviceStatus);
    fields.insert(QStringLiteral("userId"), userId);
    fields.insert(QStringLiteral("stageStatus"), stageStatus);
    fields.insert(QStringLiteral("rosterStatus"), rosterStatus);
    keep(Event { Kind::Member, name, text, fields });
}

void EventTracting::setRecording(bool on)
{
    store().recording.store(on);
}

bool EventTracting::isRecording()
{
    return store().recording.load();
}

QVector<EventTracting::Event> EventTracting::events()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    // The copy is made while the lock is held; the caller then works on its own list.
    return s.events;
}

QStringList EventTracting::eventNames()
{
    QStringList names;
    for (const Event &event : events())
        names << event.name;
    return names;
}

void EventTracting::clearEvents()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.events.clear();
}
