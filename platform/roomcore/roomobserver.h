#pragma once

#include "roomcore/eventtracting.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/syncmessage.h"

#include <QString>
#include <QVariantList>

// Told of what the client has Roomcore do: each operation it calls (class, operation,
// arguments; pure queries are not told), each message this member sends on the sync
// channel and each usage event, on the thread that does it.  At most one observer is
// installed at a time, and the program installs none: telling then costs one load.
class ROOMCORE_EXPORT RoomObserver
{
public:
    virtual ~RoomObserver();

    virtual void called(const QString &className, const QString &operation,
                        const QVariantList &args)
        = 0;
    // As it goes to the transport, stamped.
    virtual void sent(const SyncMessage &message) = 0;
    // As it is logged.
    virtual void tracked(const EventTracting::Event &event) = 0;

    // Replaces the installed observer (null: none).  The caller keeps it alive while it
    // is installed; it may be told from any thread.
    static void install(RoomObserver *observer);

    // Tell the installed observer, if there is one.
    static void notifyCall(const char *className, const char *operation,
                           const QVariantList &args = {});
    static void notifySent(const SyncMessage &message);
    static void notifyTracked(const EventTracting::Event &event);
};
