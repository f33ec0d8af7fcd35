#pragma once

#include "roomcore/roomcore_global.h"

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

// Every operation the client calls on Roomcore is written here (class, operation,
// arguments), so that a test can ask "did Roomcore get X?".  Pure queries are not
// recorded.  Thread-safe; kept in memory for the process.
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

    void record(const QString &className, const QString &operation, const QVariantList &args = {});

    QVector<Entry> entries() const;
    // The entries of one class (and one operation when it is not empty), oldest first.
    QVector<Entry> entries(const QString &className, const QString &operation = QString()) const;
    void clear();

private:
    RoomJournal() = default;

    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
};
