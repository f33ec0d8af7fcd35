#include "Canvas/strokereplay.h"

#include "Canvas/canvasscene.h"
#include "Canvas/shapetype.h"

#include <QColor>
#include <QPointF>
#include <QVector>

namespace {

bool isPenWidthStep(double width)
{
    return width == 1.0 || width == 2.0 || width == 4.0 || width == 8.0;
}

// One point of the records that wait, by place.
struct Place
{
    size_t record = 0;
    size_t point = 0;
};

// A pen in page units.
struct PagePen
{
    QColor color;
    int width = 0;
};

} // namespace

StrokeReplay::StrokeReplay(CanvasScene *scene, int role, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
    , m_role(role)
{
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &StrokeReplay::flush);
}

CanvasScene *StrokeReplay::scene() const
{
    return static_cast<CanvasScene *>(m_scene.data());
}

void StrokeReplay::add(const std::vector<CanvasProtocolPtr> &records)
{
    const size_t before = m_waiting.size();
    for (const CanvasProtocolPtr &record : records) {
        if (record && !record->points.empty())
            m_waiting.push_back(record);
    }
    if (m_waiting.size() == before || m_frame.isActive())
        return;
    const qint64 quietMs = m_sinceDrawn.isValid() ? m_sinceDrawn.elapsed() : FrameMs;
    if (quietMs >= FrameMs)
        flush();
    else
        m_frame.start(static_cast<int>(FrameMs - quietMs));
}

void StrokeReplay::drop()
{
    m_frame.stop();
    m_waiting.clear();
}

void StrokeReplay::flush()
{
    m_frame.stop();
    CanvasScene *page = scene();
    if (!page) {
        m_waiting.clear();
        return;
    }
    if (m_waiting.empty())
        return;
    const std::vector<CanvasProtocolPtr> records = std::move(m_waiting);
    m_waiting.clear();

    // The strokes whose first and last point both wait: from the first point to the end,
    // with no other first point between (a new stroke ends the one in progress).
    std::vector<Place> wholeEnds; // by the place of the first point, in order
    std::vector<Place> wholeBegins;
    bool open = false;
    Place begin;
    for (size_t r = 0; r < records.size(); ++r) {
        const std::vector<PointData> &points = records[r]->points;
        for (size_t p = 0; p < points.size(); ++p) {
            if (points[p].state == PointData::Begin) {
                open = true;
                begin = Place { r, p };
            } else if (points[p].state == PointData::End && open) {
                open = false;
                wholeBegins.push_back(begin);
                wholeEnds.push_back(Place { r, p });
            }
        }
    }

    // Each record starts from the member's own pen, as when it comes alone: its colour
    // is the page's, and a width of 1, 2, 4 or 8 gives the live layer the page's pen in
    // that width (any other width leaves the layer's pen as it was).
    const QString canvasId = page->canvasId();
    const PagePen own { page->scenePen().color(), page->penWidth() };
    bool penChanged = false;
    size_t nextWhole = 0;
    // Inside a whole stroke that was placed already: its points only set the pen.
    bool placed = false;
    for (size_t r = 0; r < records.size(); ++r) {
        const CanvasProtocolPtr &record = records[r];
        PagePen layer = own;
        const std::vector<PointData> &points = record->points;
        for (size_t p = 0; p < points.size(); ++p) {
            const PointData &point = points[p];
            if (isPenWidthStep(point.width))
                layer = PagePen { record->color, static_cast<int>(point.width) };
            if (placed) {
                const Place &end = wholeEnds[nextWhole - 1];
                placed = !(end.record == r && end.point == p);
                continue;
            }
            if (nextWhole < wholeBegins.size() && wholeBegins[nextWhole].record == r
                && wholeBegins[nextWhole].point == p) {
                // The whole stroke: its first point and every move (the last point only
                // ends it, as live), placed at once.
                const Place &end = wholeEnds[nextWhole];
                QVector<QPointF> stroke;
                for (size_t sr = r; sr <= end.record; ++sr) {
                    const std::vector<PointData> &some = records[sr]->points;
                    const size_t to = sr == end.record ? end.point : some.size();
                    for (size_t sp = sr == r ? p : 0; sp < to; ++sp)
                        stroke.append(QPointF(some[sp].x, some[sp].y));
                }
                page->placeStroke(m_role, record->id, stroke, layer.color, layer.width);
                ++nextWhole;
                placed = true;
                continue;
            }
            const QPointF pagePoint(point.x, point.y);
            switch (point.state) {
            case PointData::Begin:
                // The live layer takes the page's pen when the width is set.
                page->setPenColor(layer.color);
                page->setPenWidth(layer.width);
                penChanged = true;
                page->beginDrawPoint(canvasId, m_role, ShapeType::Pen, record->id, pagePoint,
                                     point.width, false);
                break;
            case PointData::Move:
                page->moveDrawPoint(canvasId, m_role, pagePoint, point.width, false);
                break;
            case PointData::End:
                page->endDrawPoint(canvasId, m_role, ShapeType::Pen, pagePoint, point.width, false);
                break;
            }
        }
    }
    if (penChanged) {
        // The member's own pen is given back.
        page->setPenColor(own.color);
        page->setPenWidth(own.width);
    }
    m_sinceDrawn.restart();
}
