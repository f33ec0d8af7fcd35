#include "turndevicesource.h"

#include <QAbstractEventDispatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <array>
#include <future>

namespace {

constexpr int kKinds = 3; // Speaker, Microphone, Camera

using Lists = std::array<QVector<RtcDeviceInfo>, kKinds>;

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
    // Every kind, read ahead and not asked for yet.
    std::shared_future<Lists> ahead;
};

TurnDeviceSource::TurnDeviceSource(std::shared_ptr<const RtcDeviceSource> source)
    : m_source(std::move(source))
    , m_kept(std::make_shared<Kept>())
{ }

TurnDeviceSource::~TurnDeviceSource() = default;

void TurnDeviceSource::forgetAtNextTurn(const std::shared_ptr<Kept> &kept, int index,
                                        QThread *thread)
{
    std::weak_ptr<Kept> weak = kept;
    QTimer::singleShot(0, [weak, index, thread] {
        if (const std::shared_ptr<Kept> alive = weak.lock()) {
            QMutexLocker lock(&alive->mutex);
            Kept::Entry &entry = alive->entries[size_t(index)];
            if (entry.thread == thread)
                entry.valid = false;
        }
    });
}

QVector<RtcDeviceInfo> TurnDeviceSource::devices(Kind kind) const
{
    if (!m_source)
        return {};
    const int index = int(kind);
    if (index < 0 || index >= kKinds)
        return m_source->devices(kind);
    QThread *thread = QThread::currentThread();
    const bool turns = QAbstractEventDispatcher::instance(thread) != nullptr;
    std::shared_future<Lists> ahead;
    {
        QMutexLocker lock(&m_kept->mutex);
        const Kept::Entry &entry = m_kept->entries[size_t(index)];
        if (turns && entry.valid && entry.thread == thread)
            return entry.list;
        ahead = std::move(m_kept->ahead);
        m_kept->ahead = {};
    }
    if (ahead.valid()) {
        const Lists &lists = ahead.get();
        if (turns) {
            {
                QMutexLocker lock(&m_kept->mutex);
                for (int other = 0; other < kKinds; ++other)
                    m_kept->entries[size_t(other)] = { lists[size_t(other)], thread, true };
            }
            for (int other = 0; other < kKinds; ++other)
                forgetAtNextTurn(m_kept, other, thread);
        }
        return lists[size_t(index)];
    }
    if (!turns)
        return m_source->devices(kind);
    const QVector<RtcDeviceInfo> list = m_source->devices(kind);
    {
        QMutexLocker lock(&m_kept->mutex);
        m_kept->entries[size_t(index)] = { list, thread, true };
    }
    forgetAtNextTurn(m_kept, index, thread);
    return list;
}

void TurnDeviceSource::readAhead() const
{
    if (!m_source)
        return;
    QMutexLocker lock(&m_kept->mutex);
    if (m_kept->ahead.valid())
        return;
    std::shared_ptr<const RtcDeviceSource> source = m_source;
    m_kept->ahead = std::async(std::launch::async, [source] {
                        Lists lists;
                        for (int index = 0; index < kKinds; ++index)
                            lists[size_t(index)] = source->devices(Kind(index));
                        return lists;
                    }).share();
}
