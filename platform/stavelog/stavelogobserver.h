#pragma once

#include "stavelog/stavelog.h"
#include "stavelog/stavelog_global.h"

// Told of each report as it is written, on the thread that reports.  At most one observer
// is installed at a time, and the program installs none.
class STAVELOG_EXPORT StavelogObserver
{
public:
    virtual ~StavelogObserver();

    virtual void reported(const Stavelog::Report &report) = 0;

    // Replaces the installed observer (null: none).  The caller keeps it alive while it
    // is installed; it may be told from any thread.
    static void install(StavelogObserver *observer);
    // Tells the installed observer, if there is one.
    static void notify(const Stavelog::Report &report);
};
