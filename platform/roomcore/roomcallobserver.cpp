/*
 * Keeps one process-wide observer pointer in an atomic; notify() loads it once, so the null test
 * and the call use the same pointer even if install() runs between them.
 */
#include "roomcallobserver.h"

#include <atomic>

namespace {

std::atomic<RoomCallObserver *> installed { nullptr };

} // namespace

RoomCallObserver::~RoomCallObserver()
{
    // An observer going away while installed leaves nothing dangling.
    RoomCallObserver *self = this;
    // Clears the slot only if it still holds this object, so a successor stays installed.
    installed.compare_exchange_strong(self, nullptr);
}

void RoomCallObserver::install(RoomCallObserver *observer)
{
    installed.store(observer);
}

void RoomCallObserver::notify(const char *className, const char *operation,
                              const QVariantList &args)
{
    RoomCallObserver *observer = installed.load();
    if (!observer)
        return;
    observer->called(QString::fromLatin1(className), QString::fromLatin1(operation), args);
}
