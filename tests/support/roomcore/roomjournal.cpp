/*
 * Keeps four separate lists behind one mutex: the observer callbacks append to them, the readers
 * return copies taken under the lock, and each list is cleared on its own. The callbacks don't
 * look at the recording flag; recording stops because the journal is taken out as observer. What
 * was recorded stays until its own clear call.
 */
#include "roomjournal.h"

#include <QMutexLocker>

RoomJournal *RoomJournal::instance()
{
    static RoomJournal journal;
    return &journal;
}

void RoomJournal::setRecording(bool on)
{
    m_recording = on;
    // Both observers get the same object or both get null, so the four lists start and stop
    // together.
    RoomObserver::install(on ? this : nullptr);
    StavelogObserver::install(on ? this : nullptr);
}

bool RoomJournal::isRecording() const
{
    return m_recording;
}

void RoomJournal::called(const QString &className, const QString &operation,
                         const QVariantList &args)
{
    QMutexLocker lock(&m_mutex);
    m_entries.append(Entry { className, operation, args });
}

void RoomJournal::sent(const SyncMessage &message)
{
    QMutexLocker lock(&m_mutex);
    m_sent.append(message);
}

void RoomJournal::tracked(const EventTracting::Event &event)
{
    QMutexLocker lock(&m_mutex);
    m_events.append(event);
}

void RoomJournal::reported(const Stavelog::Report &report)
{
    QMutexLocker lock(&m_mutex);
    m_reports.append(report);
}

QVector<RoomJournal::Entry> RoomJournal::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

QVector<RoomJournal::Entry> RoomJournal::entries(const QString &className,
                                                 const QString &operation) const
{
    QMutexLocker lock(&m_mutex);
    QVector<Entry> found;
    for (const Entry &entry : m_entries) {
        // An empty operation matches each call of the class: for calls A.x and A.y, entries("A")
        // gives both and entries("A", "x") just the first.
        if (entry.className == className && (operation.isEmpty() || entry.operation == operation))
            found.append(entry);
    }
    return found;
}

void RoomJournal::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

QVector<SyncMessage> RoomJournal::sentMessages() const
{
    QMutexLocker lock(&m_mutex);
    return m_sent;
}

void RoomJournal::clearSentMessages()
{
    QMutexLocker lock(&m_mutex);
    m_sent.clear();
}

QVector<EventTracting::Event> RoomJournal::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

QStringList RoomJournal::eventNames() const
{
    QStringList names;
    // events() locks and returns a copy. Holding m_mutex here as well would deadlock, since a
    // QMutex is not recursive by default.
    for (const EventTracting::Event &event : events())
        names << event.name;
    return names;
}

void RoomJournal::clearEvents()
{
    QMutexLocker lock(&m_mutex);
    m_events.clear();
}

QVector<Stavelog::Report> RoomJournal::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

void RoomJournal::clearReports()
{
    QMutexLocker lock(&m_mutex);
    m_reports.clear();
}
