/*
 * Constructs the board records: strokes and shapes, texts and images. Each constructor fixes the
 * record's type through the base class and sets the shared fields, such as color and rect, in its
 * body, because a derived class cannot initialise base members in its own initialiser list. Pen
 * records pass their type number through penRecordType first.
 */
#include "canvasprotocol.h"

namespace {

// Any number that does not fit a stroke falls back to Pen instead of failing: 4 stays Ellipse,
// while 2 (Text) and 9 (no type at all) become Pen.
CanvasProtocolBase::Type penRecordType(int type)
{
    CanvasProtocolBase::Type result = CanvasProtocolBase::Pen;
    // A stroke record is only ever a pen stroke or one of the three drawn shapes.
    if (!CanvasProtocolBase::typeFromInt(type, &result) || result == CanvasProtocolBase::Image
        || result == CanvasProtocolBase::Text)
        result = CanvasProtocolBase::Pen;
    return result;
}

} // namespace

PointData::PointData(double x, double y, double width)
    : x(x)
    , y(y)
    , width(width)
{ }

CanvasProtocolBase::CanvasProtocolBase(int id, Type type)
    : id(id)
    , type(type)
{ }

CanvasProtocolBase::~CanvasProtocolBase() = default;

bool CanvasProtocolBase::typeFromInt(int value, Type *type)
{
    // The types are numbered without a gap from Pen to Rectangle, so two comparisons do. A type
    // added after Rectangle has to move the upper bound. The out pointer may be null when only the
    // test is wanted.
    if (value < Pen || value > Rectangle)
        return false;
    if (type)
        *type = static_cast<Type>(value);
    return true;
}

CanvasPenProtocol::CanvasPenProtocol(bool local, int id, const QColor &color,
                                     const PointData &point, double width, PointData::State state,
                                     int type)
    : CanvasProtocolBase(id, penRecordType(type))
    , local(local)
{
    this->color = color;
    // Works on a copy, because the width and state arguments replace those the point came with.
    PointData live = point;
    live.width = width;
    live.state = state;
    points.push_back(live);
}

CanvasPenProtocol::CanvasPenProtocol(bool local, int id, const QColor &color,
                                     const std::vector<PointData> &points, int type)
    : CanvasProtocolBase(id, penRecordType(type))
    , local(local)
{
    this->color = color;
    this->points = points;
}

CanvasTextProtocol::CanvasTextProtocol(int id, const QRectF &rect, const QString &text, int size,
                                       const QColor &color, bool touched)
    : CanvasProtocolBase(id, Text)
    , text(text)
    , size(size)
    , touched(touched)
{
    this->rect = rect;
    this->color = color;
}

CanvasImageProtocol::CanvasImageProtocol(int id, const QString &url, const QRectF &rect)
    : CanvasProtocolBase(id, Image)
    , url(url)
{
    this->rect = rect;
}
