/*
 * Cuts a long pen record into texts that fit a size limit and puts such parts back together on the
 * receiving side. split() tries growing part counts until each part's text fits. take() collects
 * parts by sender and sending in m_pending, lets forgetOldest() make room before it stores one,
 * and hands the full set to join(), which parses the parts and merges their points. Parts may
 * arrive in any order, since each is stored at its index.
 */
#include "canvasrecordparts.h"

#include <QDebug>

#include <algorithm>

namespace {

// The sender belongs to the key, so two members who use the same sending name do not mix their
// parts.
QString pendingKey(const QString &senderId, const QString &sending)
{
    return senderId + QLatin1Char('\n') + sending;
}

// The same record with only points [first, first + count).
QByteArray partText(const CanvasPenProtocol &record, const IndexCanvasProtocolAlt &page,
                    size_t first, size_t count)
{
    const auto begin = record.points.begin() + static_cast<std::ptrdiff_t>(first);
    CanvasPenProtocol part(
        record.local, record.id, record.color,
        std::vector<PointData>(begin, begin + static_cast<std::ptrdiff_t>(count)), record.type);
    // The constructor does not take these fields, so they are copied by hand; join() keeps those
    // of the first part for the whole record.
    part.mark = record.mark;
    part.isNew = record.isNew;
    part.rect = record.rect;
    return CanvasProtocolBuilder::toText(part, page);
}

} // namespace

QVector<QByteArray> CanvasRecordParts::split(const CanvasProtocolBase &record,
                                             const IndexCanvasProtocolAlt &page, int maxBytes)
{
    const QByteArray text = CanvasProtocolBuilder::toText(record, page);
    if (text.size() <= maxBytes)
        return { text };
    const auto *pen = dynamic_cast<const CanvasPenProtocol *>(&record);
    const size_t points = record.points.size();
    // Only a pen record is cut, and two parts need at least two points. maxBytes is a divisor
    // below, so zero has to stop here.
    if (!pen || points < 2 || maxBytes <= 0)
        return {};
    // Points are about the same length, so the first guess mostly fits; a part that does
    // not makes every part smaller.
    for (size_t count
         = std::max<size_t>(2, (size_t(text.size()) + maxBytes - 1) / size_t(maxBytes));
         count <= size_t(kMaxParts) && count <= points; ++count) {
        // Rounded up, so no point is left over: 10 points at a count of 4 give runs of 3, 3, 3 and
        // 1. There can be fewer parts than count: 5 points at 4 give runs of 2, 2 and 1.
        const size_t perPart = (points + count - 1) / count;
        QVector<QByteArray> parts;
        bool fits = true;
        for (size_t first = 0; first < points && fits; first += perPart) {
            parts.append(partText(*pen, page, first, std::min(perPart, points - first)));
            // Measured on the finished text, because each part repeats the record's own fields
            // beside its points.
            fits = parts.last().size() <= maxBytes;
        }
        if (fits)
            return parts;
    }
    return {};
}

bool CanvasRecordParts::take(const QString &senderId, const QString &sending, int index, int count,
                             const QByteArray &text, QByteArray *whole, QString *error,
                             CanvasProtocolPtr *record, IndexCanvasProtocolAlt *page)
{
    const QString key = pendingKey(senderId, sending);
    if (count < 2 || count > kMaxParts || index < 0 || index >= count) {
        *error = QStringLiteral("part %1 of %2 is not a part of a record of 2 to %3 parts")
                     .arg(index)
                     .arg(count)
                     .arg(kMaxParts);
        // The parts held so far go too, so a refused sending does not keep taking up the sender's
        // room.
        m_pending.remove(key);
        return false;
    }
    auto it = m_pending.find(key);
    // The first part to arrive fixes the number of parts; a later one that disagrees ends the
    // sending.
    if (it != m_pending.end() && it->parts.size() != count) {
        *error = QStringLiteral("part %1 says %2 parts, the others %3")
                     .arg(index)
                     .arg(count)
                     .arg(it->parts.size());
        m_pending.erase(it);
        return false;
    }
    // A part already held is not counted again, so a repeat cannot bring received up to count
    // while another part is missing.
    if (it == m_pending.end() || it->parts.at(index).isEmpty()) {
        forgetOldest(senderId, key, text.size());
        // Looked up afresh, because forgetOldest() may have erased entries since the first search.
        it = m_pending.find(key);
        if (it == m_pending.end()) {
            Pending pending;
            pending.senderId = senderId;
            pending.parts.resize(count);
            pending.order = m_nextOrder++;
            it = m_pending.insert(key, pending);
        }
        it->parts[index] = text;
        it->bytes += text.size();
        ++it->received;
    }
    if (it->received < count)
        return false;
    // Taken out before the entry is erased. The entry goes whether or not join() succeeds, so a
    // set that cannot be joined does not stay behind.
    const QVector<QByteArray> parts = it->parts;
    m_pending.erase(it);
    return join(parts, whole, error, record, page);
}

void CanvasRecordParts::forgetOldest(const QString &senderId, const QString &keep, qint64 needed)
{
    qint64 held = 0;
    for (const Pending &pending : qAsConst(m_pending)) {
        if (pending.senderId == senderId)
            held += pending.bytes;
    }
    // The limit is 8388608 bytes: with 8000000 held and 500000 needed, the sender's oldest other
    // sending goes, and the sum is tested again.
    while (held + needed > kMaxPendingBytes) {
        auto oldest = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->senderId == senderId && it.key() != keep
                && (oldest == m_pending.end() || it->order < oldest->order))
                oldest = it;
        }
        if (oldest == m_pending.end())
            return;
        qWarning().noquote() << "canvas record parts from" << senderId << "forgotten: more than"
                             << kMaxPendingBytes << "bytes of parts waited";
        held -= oldest->bytes;
        m_pending.erase(oldest);
    }
}

bool CanvasRecordParts::join(const QVector<QByteArray> &parts, QByteArray *whole, QString *error,
                             CanvasProtocolPtr *record, IndexCanvasProtocolAlt *page)
{
    CanvasProtocolPtr joined;
    IndexCanvasProtocolAlt joinedPage;
    for (int i = 0; i < parts.size(); ++i) {
        IndexCanvasProtocolAlt partPage;
        QString reason;
        const CanvasProtocolPtr part
            = CanvasProtocolBuilder::parseCanvasProtocol(parts.at(i), &partPage, &reason);
        if (!part) {
            *error = QStringLiteral("part %1: %2").arg(i).arg(reason);
            return false;
        }
        if (!joined) {
            joined = part;
            joinedPage = partPage;
            continue;
        }
        // The first part sets the id, type and page for the rest. Points are then appended in
        // index order, which restores the line whatever order the parts came in.
        if (part->id != joined->id || part->type != joined->type
            || partPage.pageIndex != joinedPage.pageIndex
            || partPage.resourceId != joinedPage.resourceId) {
            *error = QStringLiteral("part %1 is of another record").arg(i);
            return false;
        }
        joined->points.insert(joined->points.end(), part->points.begin(), part->points.end());
    }
    *whole = CanvasProtocolBuilder::toText(*joined, joinedPage);
    if (record)
        *record = joined;
    if (page)
        *page = joinedPage;
    return true;
}

void CanvasRecordParts::clear()
{
    m_pending.clear();
}
