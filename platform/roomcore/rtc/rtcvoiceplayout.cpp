/*
 * Holds voice samples per member between whoever writes them and whoever plays them. write appends
 * to the back of a member's queue. mix sums the queues into one mono block, while take hands them
 * out member by member, and both remove what they read from the front, so a sample goes to
 * whichever is called first. One mutex guards the queues, the open flag, the unheard set and the
 * copy pointer.
 */
#include "rtcvoiceplayout.h"

#include <algorithm>

void RtcVoicePlayout::setOpen(bool open)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_open = open;
    if (!open)
        m_queues.clear();
}

bool RtcVoicePlayout::isOpen() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_open;
}

void RtcVoicePlayout::setHeard(const QString &userId, bool heard)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (heard) {
        m_unheard.remove(userId);
    } else {
        // The queue goes with the flag, otherwise up to kQueueSamples already waiting would still
        // play after the member was silenced.
        m_unheard.insert(userId);
        m_queues.remove(userId);
    }
}

void RtcVoicePlayout::removeMember(const QString &userId)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_unheard.remove(userId);
    m_queues.remove(userId);
}

void RtcVoicePlayout::forgetMembers()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_unheard.clear();
    m_queues.clear();
}

void RtcVoicePlayout::setCopy(std::shared_ptr<RtcVoicePlayout> copy)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_copy = std::move(copy);
}

// An unheard member's samples stop here and do not reach the copy either, but a closed playout
// still forwards to its copy.
void RtcVoicePlayout::write(const QString &userId, const qint16 *samples, int count)
{
    std::shared_ptr<RtcVoicePlayout> copy;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (count <= 0 || m_unheard.contains(userId))
            return;
        copy = m_copy;
        if (m_open) {
            std::deque<qint16> &queue = m_queues[userId];
            queue.insert(queue.end(), samples, samples + count);
            // Trims from the front after appending: with 4700 waiting and 320 written the queue
            // reaches 5020, so the oldest 220 go and 4800 stay.
            if (queue.size() > size_t(kQueueSamples))
                queue.erase(queue.begin(), queue.begin() + (queue.size() - size_t(kQueueSamples)));
        }
    }
    // Outside the lock: the copy has its own.
    if (copy)
        copy->write(userId, samples, count);
}

void RtcVoicePlayout::mix(qint16 *out, int count)
{
    // Summed as int and clamped once at the end, so loud voices saturate instead of wrapping:
    // 30000 + 10000 gives 32767.
    std::vector<int> sum(size_t(qMax(0, count)), 0);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (std::deque<qint16> &queue : m_queues) {
            const size_t taken = std::min(queue.size(), sum.size());
            for (size_t i = 0; i < taken; ++i)
                sum[i] += queue[i];
            queue.erase(queue.begin(), queue.begin() + taken);
        }
    }
    for (size_t i = 0; i < sum.size(); ++i)
        out[i] = qint16(std::clamp(sum[i], -32768, 32767));
}

std::vector<RtcVoicePlayout::MemberSamples> RtcVoicePlayout::take(int count)
{
    std::vector<MemberSamples> taken;
    if (count <= 0)
        return taken;
    std::lock_guard<std::mutex> guard(m_mutex);
    taken.reserve(size_t(m_queues.size()));
    for (auto it = m_queues.begin(); it != m_queues.end(); ++it) {
        std::deque<qint16> &queue = it.value();
        MemberSamples member { it.key(), std::vector<qint16>(size_t(count), 0) };
        const size_t waiting = std::min(queue.size(), size_t(count));
        std::copy(queue.begin(), queue.begin() + waiting, member.samples.begin());
        queue.erase(queue.begin(), queue.begin() + waiting);
        taken.push_back(std::move(member));
    }
    return taken;
}
