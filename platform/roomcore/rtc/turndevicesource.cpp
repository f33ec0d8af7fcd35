/*
 * Wraps a device source with a cache that lasts one turn of the event loop. The first call for a
 * kind reads the source, stores the list with its thread and posts a zero timer that invalidates
 * it; later calls on that thread get the stored list until the timer fires.
 */
#include "turndevicesource.h"

#include <QAbstractEventDispatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <array>

namespace {

constexpr int kKinds = 3; // Speaker, Microphone, Camera

} // namespace

// The list of each kind read in the current turn, and the thread whose turn it is.
struct TurnDeviceSource::Kept
{
    struct Entry
    {
        QVector<RtcDeviceInfo> list;
        QThread *thread = nullptr;
        bool valid = false;
    };
    QMutex mutex;
    std::array<Entry, kKinds> entries;
};

TurnDeviceSource::TurnDeviceSource(std::shared_ptr<const RtcDeviceSource> source)
    : m_source(std::move(source))
    , m_kept(std::make_shared<Kept>())
{ }

TurnDeviceSource::~TurnDeviceSource() = default;

QVector<RtcDeviceInfo> TurnDeviceSource::devices(Kind kind) const
{
    if (!m_source)
        return {};
    const int index = int(kind);
    QThread *thread = QThread::currentThread();
    // Without an event dispatcher the timer would never fire and the list would stay for good, so
    // such threads bypass the cache, as do kinds outside the array.
    if (index < 0 || index >= kKinds || !QAbstractEventDispatcher::instance(thread))
        return m_source->devices(kind);
    {
        QMutexLocker lock(&m_kept->mutex);
        const Kept::Entry &entry = m_kept->entries[size_t(index)];
        if (entry.valid && entry.thread == thread)
            return entry.list;
    }
    // Read without the lock, so a slow read does not block other threads. Two threads may both
    // read, and the later one then owns the entry.
    const QVector<RtcDeviceInfo> list = m_source->devices(kind);
    {
        QMutexLocker lock(&m_kept->mutex);
        m_kept->entries[size_t(index)] = { list, thread, true };
    }
    // Forgotten when this thread's event loop runs again.
    std::weak_ptr<Kept> weak = m_kept;
    QTimer::singleShot(0, [weak, index, thread] {
        if (const std::shared_ptr<Kept> kept = weak.lock()) {
            QMutexLocker lock(&kept->mutex);
            Kept::Entry &entry = kept->entries[size_t(index)];
            // If another thread has stored its list since, that entry is left for that thread's
            // own timer.
            if (entry.thread == thread)
                entry.valid = false;
        }
    });
    return list;
}
