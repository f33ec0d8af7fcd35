#pragma once

#include "roomcore/eventtracting.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/syncmessage.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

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

    // Whether an observer is installed.  A caller asks before it makes anything to tell.
    static bool isInstalled();

    // Tells the installed observer of a call, if there is one; with none, nothing is made:
    // neither the list of arguments nor an argument given as a function.
    template<typename... Args>
    static void tellCall(const char *className, const char *operation, const Args &...args)
    {
        if (isInstalled())
            notifyCall(className, operation, QVariantList { callArgument(args)... });
    }

    // An argument of a call as the observer gets it: what QVariant takes it as, or
    // QVariant::fromValue for a type it takes no other way.  An argument that costs work
    // to make is given as a function that makes it ([&] { return url.toString(); }): it
    // runs here, so only for an observer.
    template<typename T>
    static QVariant callArgument(const T &arg)
    {
        if constexpr (std::is_invocable_v<const T &>)
            return callArgument(arg());
        else if constexpr (std::is_convertible_v<const T &, QVariant>)
            return arg;
        else
            return QVariant::fromValue(arg);
    }

    // Tell the installed observer, if there is one.
    static void notifyCall(const char *className, const char *operation,
                           const QVariantList &args = {});
    static void notifySent(const SyncMessage &message);
    static void notifyTracked(const EventTracting::Event &event);
};
