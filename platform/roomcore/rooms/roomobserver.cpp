#include "roomobserver.h"

#include <atomic>

namespace {

std::atomic<RoomObserver *> installed { nullptr };

} // namespace

RoomObserver::~RoomObserver()
{
    // An observer going away while installed leaves nothing dangling.
    RoomObserver *self = this;
    installed.compare_exchange_strong(self, nullptr);
}

void RoomObserver::install(RoomObserver *observer)
{
    installed.store(observer);
}

bool RoomObserver::isInstalled()
{
    return installed.load() != nullptr;
}

void RoomObserver::notifyCall(const char *className, const char *operation,
                              const QVariantList &args)
{
    if (RoomObserver *observer = installed.load())
        observer->called(QString::fromLatin1(className), QString::fromLatin1(operation), args);
}

void RoomObserver::notifySent(const SyncMessage &message)
{
    if (RoomObserver *observer = installed.load())
        observer->sent(message);
}

void RoomObserver::notifyTracked(const EventTracting::Event &event)
{
    if (RoomObserver *observer = installed.load())
        observer->tracked(event);
}
