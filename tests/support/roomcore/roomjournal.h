#pragma once

#include "roomcore/roomcallobserver.h"

#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QVector>

// The calls the client made on Roomcore (class, operation, arguments), in order, so
// that a test can ask "did Roomcore get X?".  It keeps them while it records, that is
// while it is Roomcore's installed call observer; off until someone turns it on.
// Thread-safe.
class RoomJournal : public RoomCallObserver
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

    QVector<Entry> entries() const;
    // The entries of one class (and one operation when it is not empty), oldest first.
    QVector<Entry> entries(const QString &className, const QString &operation = QString()) const;
    void clear();

    void called(const QString &className, const QString &operation,
                const QVariantList &args) override;

private:
    RoomJournal() = default;

    bool m_recording = false;
    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
};
