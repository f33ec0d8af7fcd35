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
    RoomCallObserver::install(on ? this : nullptr);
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
