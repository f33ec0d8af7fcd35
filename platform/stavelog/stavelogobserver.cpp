/*
 * Keeps the installed observer in one atomic pointer, which install() replaces and notify() reads.
 */
#include "stavelogobserver.h"

#include <atomic>

namespace {

std::atomic<StavelogObserver *> installed { nullptr };

} // namespace

StavelogObserver::~StavelogObserver()
{
    // An observer going away while installed leaves nothing dangling.
    StavelogObserver *self = this;
    // Clears the slot only if it still holds this object, so an observer replaced earlier does not
    // remove its successor.
    installed.compare_exchange_strong(self, nullptr);
}

void StavelogObserver::install(StavelogObserver *observer)
{
    installed.store(observer);
}

void StavelogObserver::notify(const Stavelog::Report &report)
{
    if (StavelogObserver *observer = installed.load())
        observer->reported(report);
}
