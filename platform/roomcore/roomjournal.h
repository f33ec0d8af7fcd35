#pragma once

#include "roomcore/roomcore_global.h"

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <atomic>

// The calls the client made on Roomcore (class, operation, arguments), in order, so
// that one can ask "did Roomcore get X?".  Pure queries are not recorded.  Recording is
// off until someone turns it on; while off nothing is kept.  Thread-safe.
class ROOMCORE_EXPORT RoomJournal
{
public:
    struct Entry
    {
        QString className;
        QString operation;
        QVariantList args;
    };

    static RoomJournal *instance();

    // Off by default.  Turning it off keeps what was recorded so far.
    void setRecording(bool on);
    bool isRecording() const;

    void record(const QString &className, const QString &operation, const QVariantList &args = {});

    QVector<Entry> entries() const;
    // The entries of one class (and one operation when it is not empty), oldest first.
    QVector<Entry> entries(const QString &className, const QString &operation = QString()) const;
    void clear();

private:
    RoomJournal() = default;

    std::atomic<bool> m_recording { false };
    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
};
