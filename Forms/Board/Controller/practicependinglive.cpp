/*
 * Keeps early live records per page in arrival order and holds both bounds by dropping old ones.
 * park makes room before it appends, take empties a page, and m_count must follow each change
 * because the total bound is checked against it.
 */
#include "Forms/Board/Controller/practicependinglive.h"

#include <glog/logging.h>

#include <limits>

PracticePendingLive::PracticePendingLive(int maxPerPage, int maxInAll)
    : m_maxPerPage(std::max(1, maxPerPage))
    , m_maxInAll(std::max(1, maxInAll))
{ }

void PracticePendingLive::park(const QString &dotAddress, int kind, const std::string &text)
{
    // A full page gives up its own oldest record, which also lowers the total, so one drop
    // satisfies both bounds.
    if (m_pages.value(dotAddress).size() >= m_maxPerPage) {
        dropOldest(dotAddress);
    } else if (m_count >= m_maxInAll) {
        QString oldest;
        qint64 oldestOrder = std::numeric_limits<qint64>::max();
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
            // Order numbers only grow, so a page's first record is its oldest and comparing the
            // first ones is enough.
            if (!it->isEmpty() && it->first().order < oldestOrder) {
                oldestOrder = it->first().order;
                oldest = it.key();
            }
        }
        dropOldest(oldest);
    }
    m_pages[dotAddress].append({ m_nextOrder++, { kind, text } });
    ++m_count;
}

QVector<PracticePendingLive::Record> PracticePendingLive::take(const QString &dotAddress)
{
    QVector<Record> records;
    const QVector<Parked> parked = m_pages.take(dotAddress);
    records.reserve(parked.size());
    for (const Parked &entry : parked)
        records.append(entry.record);
    m_count -= parked.size();
    return records;
}

void PracticePendingLive::dropOldest(const QString &dotAddress)
{
    const auto page = m_pages.find(dotAddress);
    if (page == m_pages.end() || page->isEmpty())
        return;
    page->removeFirst();
    // Emptied pages leave the map, so addresses seen once do not pile up.
    if (page->isEmpty())
        m_pages.erase(page);
    --m_count;
    ++m_dropped;
    // A flood must not flood the log as well.
    if ((m_dropped & (m_dropped - 1)) == 0)
        LOG(WARNING) << "practice: the oldest early stroke for page " << dotAddress.toStdString()
                     << " dropped (" << m_dropped << " dropped so far; at most " << m_maxPerPage
                     << " wait a page, " << m_maxInAll << " in all)";
}
