#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>
#include <QVariantList>

// Told of each operation the client calls on Roomcore (class, operation, arguments), on
// the thread that calls it.  Pure queries are not told.  At most one observer is
// installed at a time, and the program installs none: a call then costs one load.
class ROOMCORE_EXPORT RoomCallObserver
{
public:
    virtual ~RoomCallObserver();

    virtual void called(const QString &className, const QString &operation,
                        const QVariantList &args)
        = 0;

    // Replaces the installed observer (null: none).  The caller keeps it alive while it
    // is installed; it may be told from any thread.
    static void install(RoomCallObserver *observer);
    // Tells the installed observer, if there is one, of a call.
    static void notify(const char *className, const char *operation, const QVariantList &args = {});
};
