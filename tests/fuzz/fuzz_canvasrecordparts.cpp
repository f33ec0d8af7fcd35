// The parts of long canvas records as members send them (CanvasRecordParts): the input is a
// sequence of steps, each a part from one of two senders, the parts of a sending in a row,
// a flood of sendings never finished, or a part of any text and any index and count.  The
// parts of the sendings are those of real records cut by CanvasRecordParts::split, so
//  - a sending completed from its own parts alone is the record they were cut from;
//  - a sending whose parts come in a row always completes (however many wait);
//  - a part of real records' parts is never refused;
//  - and at the end, what each sender left waiting is within the bounds: at most
//    kMaxPendingSendings sendings, together at most kMaxPendingBytes (a part costing its text
//    and kPartCost) unless one sending alone is left.
// What still waits is found by giving each sending its missing parts: one that completes
// (and is refused, as those parts are no record) was waiting whole.
#include "fuzzquiet.h"

#include "roomcore/canvasprotocol.h"
#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/canvasrecordparts.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// A record and the parts it is cut into.
struct Template
{
    QByteArray whole;
    QVector<QByteArray> parts;
    IndexCanvasProtocolAlt page;
    size_t points = 0;
};

Template makeTemplate(int id, int points, int maxBytes)
{
    std::vector<PointData> line;
    for (int i = 0; i < points; ++i)
        line.emplace_back(100 + (i % 900) * 1.37, 80 + (i / 900) * 3.1, 4);
    CanvasPenProtocol record(true, id, Qt::blue, line, CanvasProtocolBase::Pen);
    record.isNew = true;
    Template made;
    made.page.pageIndex = 2;
    made.page.resourceId = 17;
    made.whole = CanvasProtocolBuilder::toText(record, made.page);
    made.parts = CanvasRecordParts::split(record, made.page, maxBytes);
    made.points = line.size();
    FUZZ_CHECK(made.parts.size() >= 2 && made.parts.size() <= CanvasRecordParts::kMaxParts);
    return made;
}

// Short records of 2, 3 and 32 parts, and one of 4 parts as long as a sync frame allows.
const std::vector<Template> &templates()
{
    static const std::vector<Template> made {
        makeTemplate(11, 40, 500),
        makeTemplate(12, 90, 800),
        makeTemplate(13, 640, 600),
        makeTemplate(14, 20000, 128 * 1024),
    };
    return made;
}
constexpr size_t kBig = 3;

const QString kSenders[] = { QStringLiteral("s-1"), QStringLiteral("s-2") };

// Reads the steps from the input; zeros once it is used up.
class Steps
{
public:
    Steps(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes(size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        const QByteArray read(reinterpret_cast<const char *>(m_data + m_at), int(count));
        m_at += count;
        return read;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What the harness gave a sending that may still wait: parts given since it last completed
// or was refused.
struct Open
{
    const Template *shape = nullptr;
    std::set<int> given;
    bool foreign = false; // a part not cut from its record came: no promise on the result
};
using Key = std::pair<int, QString>; // sender, sending

class Run
{
public:
    void part(int sender, const QString &sending, const Template &shape, int index)
    {
        QByteArray whole;
        QString error;
        CanvasProtocolPtr record;
        IndexCanvasProtocolAlt page;
        const bool complete = m_parts.take(kSenders[sender], sending, index, shape.parts.size(),
                                           shape.parts.at(index), &whole, &error, &record, &page);
        Open &open = m_open[{ sender, sending }];
        if (!open.shape)
            open.shape = &shape;
        open.given.insert(index);
        if (complete || !error.isEmpty()) {
            if (!open.foreign && open.shape == &shape) {
                FUZZ_CHECK(error.isEmpty());
                FUZZ_CHECK(whole == shape.whole);
                FUZZ_CHECK(record && record->points.size() == shape.points);
                FUZZ_CHECK(page.pageIndex == shape.page.pageIndex
                           && page.resourceId == shape.page.resourceId);
            }
            m_open.erase({ sender, sending });
            m_lastCompleted = complete;
        }
    }

    // Every part of a sending in a row, in an order of the input's choosing.
    void inARow(int sender, const QString &sending, const Template &shape, uint8_t order)
    {
        const bool fresh = m_open.find({ sender, sending }) == m_open.end();
        std::vector<int> indices(size_t(shape.parts.size()));
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = int(i);
        std::rotate(indices.begin(), indices.begin() + order % indices.size(), indices.end());
        if (order & 0x80)
            std::reverse(indices.begin(), indices.end());
        m_lastCompleted = false;
        for (const int index : indices)
            part(sender, sending, shape, index);
        if (fresh)
            FUZZ_CHECK(m_lastCompleted);
    }

    void foreign(int sender, const QString &sending, int index, int count, const QByteArray &text)
    {
        QByteArray whole;
        QString error;
        const bool complete
            = m_parts.take(kSenders[sender], sending, index, count, text, &whole, &error);
        if (complete || !error.isEmpty()) {
            m_open.erase({ sender, sending });
        } else {
            Open &open = m_open[{ sender, sending }];
            open.foreign = true;
        }
    }

    // Gives each sending still open its missing parts, and checks the bounds on those that
    // were waiting whole.
    void checkBounds()
    {
        for (int sender = 0; sender < 2; ++sender) {
            int waiting = 0;
            qint64 cost = 0;
            std::vector<std::pair<QString, Open>> open;
            for (const auto &[key, state] : m_open) {
                if (key.first == sender && !state.foreign && state.shape
                    && int(state.given.size()) < state.shape->parts.size())
                    open.emplace_back(key.second, state);
            }
            for (const auto &[sending, state] : open) {
                // The missing parts as text that is no record: a sending that was waiting
                // whole is then refused as it is joined, without reading a long record's
                // parts first where its first part is among those missing.
                bool refused = false;
                for (int index = 0; index < state.shape->parts.size() && !refused; ++index) {
                    if (state.given.count(index))
                        continue;
                    QByteArray whole;
                    QString error;
                    FUZZ_CHECK(!m_parts.take(kSenders[sender], sending, index,
                                             state.shape->parts.size(), "x", &whole, &error));
                    refused = !error.isEmpty();
                }
                if (!refused)
                    continue;
                ++waiting;
                for (const int index : state.given)
                    cost += state.shape->parts.at(index).size() + CanvasRecordParts::kPartCost;
            }
            FUZZ_CHECK(waiting <= CanvasRecordParts::kMaxPendingSendings);
            FUZZ_CHECK(cost <= CanvasRecordParts::kMaxPendingBytes || waiting <= 1);
        }
    }

private:
    CanvasRecordParts m_parts;
    std::map<Key, Open> m_open;
    bool m_lastCompleted = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietQtMessages();
    const std::vector<Template> &shapes = templates();
    Steps steps(data, size);
    Run run;
    int floods = 0;
    while (!steps.atEnd()) {
        const uint8_t step = steps.byte();
        const int sender = step & 1;
        const uint8_t number = steps.byte();
        // The sendings "n<number>" are of short records: joining a long one takes some 40 ms,
        // which would make most of the harness's time.  Long ones come in floods.
        const QString sending = QStringLiteral("n%1").arg(number);
        const Template &shape = shapes[number % kBig];
        switch ((step >> 1) % 4) {
        case 0:
            run.part(sender, sending, shape, steps.byte() % shape.parts.size());
            break;
        case 1:
            run.inARow(sender, sending, shape, steps.byte());
            break;
        case 2: { // sendings begun and never finished: the last part, or all but the first
            const Template &flooded = shapes[(step & 0x10) ? kBig : number % kBig];
            const int last = flooded.parts.size() - 1;
            const int first = (step & 0x20) ? 1 : last;
            for (int n = 0; n < 1 + number; ++n) {
                const QString name = QStringLiteral("f%1").arg(floods++);
                for (int index = first; index <= last; ++index)
                    run.part(sender, name, flooded, index);
            }
            break;
        }
        case 3: {
            const int index = int(int8_t(steps.byte()));
            const int count = int(int8_t(steps.byte()));
            run.foreign(sender, sending, index, count, steps.bytes(steps.byte()));
            break;
        }
        }
    }
    run.checkBounds();
    return 0;
}
