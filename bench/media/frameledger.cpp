/*
 * Matches each reading of a numbered frame with its sending and condenses the delays into counts
 * and percentiles. A sending stores its time and whether counting was on; a reading looks that
 * entry up, marks it read and, if it was counted, adds a latency. The summary derives its figures
 * from those latencies and the send count, under the one mutex that guards all changing state.
 */
#include "frameledger.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest-rank percentile (share 0..1) of sorted figures.
double percentile(const std::vector<double> &sorted, double share)
{
    // Needs a non-empty list. For five figures and share 0.5, ceil(2.5) gives rank 3, so index 2;
    // share 0 is raised to rank 1.
    const auto rank = size_t(std::ceil(share * double(sorted.size())));
    return sorted[std::max<size_t>(rank, 1) - 1];
}

} // namespace

FrameLedger::FrameLedger(int streams, double lateMs)
    : m_lateMs(lateMs)
    , m_streams(size_t(std::max(streams, 0)))
{ }

void FrameLedger::setCounting(bool counting)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_counting = counting;
}

void FrameLedger::sent(int stream, quint16 number, qint64 atNs)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (stream < 0 || size_t(stream) >= m_streams.size())
        return;
    // Replaces any earlier entry with this number; if that one was counted but unread, it stays in
    // m_sent and ends up as lost.
    m_streams[size_t(stream)].frames[number] = Frame { atNs, m_counting, false };
    if (m_counting)
        ++m_sent;
}

void FrameLedger::received(int stream, quint16 number, qint64 atNs)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (stream < 0 || size_t(stream) >= m_streams.size())
        return;
    Stream &frames = m_streams[size_t(stream)];
    const auto found = frames.frames.find(number);
    if (found == frames.frames.end())
        return;
    frames.heard = true;
    Frame &frame = found->second;
    if (frame.read)
        return;
    frame.read = true;
    if (!frame.counted)
        return;
    const double latencyMs = double(atNs - frame.sentNs) / 1e6;
    m_latenciesMs.push_back(latencyMs);
    if (latencyMs > m_lateMs)
        ++m_late;
}

int FrameLedger::streamsHeard() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return int(std::count_if(m_streams.begin(), m_streams.end(),
                             [](const Stream &stream) { return stream.heard; }));
}

FrameLedger::Summary FrameLedger::summary() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Summary summary;
    summary.sent = m_sent;
    summary.received = qint64(m_latenciesMs.size());
    summary.lost = m_sent - summary.received;
    summary.late = m_late;
    if (!m_latenciesMs.empty()) {
        std::vector<double> sorted = m_latenciesMs;
        std::sort(sorted.begin(), sorted.end());
        summary.medianMs = percentile(sorted, 0.5);
        summary.p95Ms = percentile(sorted, 0.95);
    }
    return summary;
}
