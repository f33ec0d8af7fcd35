#include "canvasrecordparts.h"

#include <QDebug>

#include <algorithm>

namespace {

bool isPowerOfTen(qint64 number)
{
    while (number >= 10 && number % 10 == 0)
        number /= 10;
    return number == 1;
}

// The same record with only points [first, first + count).
QByteArray partText(const CanvasPenProtocol &record, const IndexCanvasProtocolAlt &page,
                    size_t first, size_t count)
{
    const auto begin = record.points.begin() + static_cast<std::ptrdiff_t>(first);
    CanvasPenProtocol part(
        record.local, record.id, record.color,
        std::vector<PointData>(begin, begin + static_cast<std::ptrdiff_t>(count)), record.type);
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
    if (!pen || points < 2 || maxBytes <= 0)
        return {};
    // Points are about the same length, so the first guess mostly fits; a part that does
    // not makes every part smaller.
    for (size_t count
         = std::max<size_t>(2, (size_t(text.size()) + maxBytes - 1) / size_t(maxBytes));
         count <= size_t(kMaxParts) && count <= points; ++count) {
        const size_t perPart = (points + count - 1) / count;
        QVector<QByteArray> parts;
        bool fits = true;
        for (size_t first = 0; first < points && fits; first += perPart) {
            parts.append(partText(*pen, page, first, std::min(perPart, points - first)));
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
    auto sender = m_senders.find(senderId);
    const auto forgetEmptySender = [this, &sender] {
        if (sender != m_senders.end() && sender->sendings.isEmpty())
            m_senders.erase(sender);
    };
    auto it = sender == m_senders.end() ? QHash<QString, Sending>::iterator()
                                        : sender->sendings.find(sending);
    const bool known = sender != m_senders.end() && it != sender->sendings.end();
    if (count < 2 || count > kMaxParts || index < 0 || index >= count) {
        *error = QStringLiteral("part %1 of %2 is not a part of a record of 2 to %3 parts")
                     .arg(index)
                     .arg(count)
                     .arg(kMaxParts);
        if (known)
            forget(*sender, it);
        forgetEmptySender();
        return false;
    }
    if (known && it->parts.size() != count) {
        *error = QStringLiteral("part %1 says %2 parts, the others %3")
                     .arg(index)
                     .arg(count)
                     .arg(it->parts.size());
        forget(*sender, it);
        forgetEmptySender();
        return false;
    }
    if (known && !it->parts.at(index).isEmpty())
        return false; // this part again (kept state read a second time)
    if (sender == m_senders.end())
        sender = m_senders.insert(senderId, Sender());
    const qint64 cost = text.size() + kPartCost;
    makeRoom(senderId, *sender, sending, cost);
    it = sender->sendings.find(sending);
    if (it == sender->sendings.end()) {
        it = sender->sendings.insert(sending, Sending());
        it->parts.resize(count);
        it->place = sender->oldestFirst.insert(sender->oldestFirst.end(), sending);
    }
    it->parts[index] = text;
    it->cost += cost;
    sender->cost += cost;
    ++it->received;
    if (it->received < count)
        return false;
    const QVector<QByteArray> parts = it->parts;
    forget(*sender, it);
    forgetEmptySender();
    return join(parts, whole, error, record, page);
}

void CanvasRecordParts::makeRoom(const QString &senderId, Sender &sender, const QString &keep,
                                 qint64 cost)
{
    const bool isNew = !sender.sendings.contains(keep);
    while (!sender.oldestFirst.empty()) {
        const bool tooMany = isNew && sender.sendings.size() >= kMaxPendingSendings;
        if (!tooMany && sender.cost + cost <= kMaxPendingBytes)
            return;
        // The oldest other than the one kept: the first or, when that is the one kept,
        // the second.
        auto oldest = sender.oldestFirst.begin();
        if (*oldest == keep && ++oldest == sender.oldestFirst.end())
            return;
        forget(sender, sender.sendings.find(*oldest));
        // A member that keeps sending parts it never completes would fill the log: the
        // 1st, 10th, 100th, ... sending forgotten say so.
        if (isPowerOfTen(++sender.forgotten))
            qWarning().noquote() << "canvas record parts from" << senderId
                                 << "forgotten:" << sender.forgotten << "sendings so far; more than"
                                 << kMaxPendingSendings << "sendings or" << kMaxPendingBytes
                                 << "bytes of parts waited";
    }
}

void CanvasRecordParts::forget(Sender &sender, QHash<QString, Sending>::iterator sending)
{
    sender.cost -= sending->cost;
    sender.oldestFirst.erase(sending->place);
    sender.sendings.erase(sending);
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
    m_senders.clear();
}
