#pragma once

#include "roomcore/eventtracting.h"
#include "roomcore/roomobserver.h"
#include "roomcore/syncmessage.h"
#include "stavelog/stavelogobserver.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// What the client had Roomcore do, in order, so that a test can ask "did Roomcore get
// X?": the calls (class, operation, arguments), the messages this member sent on the sync
// channel, the usage events and the remote-log reports.  It keeps them while it records,
// that is while it is the installed observer of Roomcore and of Stavelog; off until someone
// turns it on.  Thread-safe.
class RoomJournal : public RoomObserver, public StavelogObserver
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
    // The calls only.
    void clear();

    // Sent while recording, oldest first.
    QVector<SyncMessage> sentMessages() const;
    void clearSentMessages();

    // Tracked while recording, oldest first.
    QVector<EventTracting::Event> events() const;
    QStringList eventNames() const;
    void clearEvents();

    // Reported while recording, oldest first.
    QVector<Stavelog::Report> reports() const;
    void clearReports();

    void called(const QString &className, const QString &operation,
                const QVariantList &args) override;
    void sent(const SyncMessage &message) override;
    void tracked(const EventTracting::Event &event) override;
    void reported(const Stavelog::Report &report) override;

private:
    RoomJournal() = default;

    bool m_recording = false;
    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
    QVector<SyncMessage> m_sent;
    QVector<EventTracting::Event> m_events;
    QVector<Stavelog::Report> m_reports;
};
