#pragma once

#include "Canvas/shapebase.h"

#include <QGraphicsItem>
#include <QPen>

#include <memory>

class QImage;
class QPainter;
class ShapePen;

// The live stroke: a layer over the whole page that paints each new segment of the
// stroke being drawn into a shared image, in view pixels, and repaints only that
// segment.  The image has the view's pixel size, whatever the page picture's size.  It holds the
// ShapePen that the gesture produces.
class ShapeDrawingPen : public ShapeBase<QGraphicsItem>
{
public:
    enum { Type = UserType + 2 };

    explicit ShapeDrawingPen(QGraphicsItem *parent = nullptr);
    ~ShapeDrawingPen() override;

    ShapeType shapeType() const override { return ShapeType::Pen; }
    int type() const override { return Type; }
    // The attached stroke's id (0 without one).
    int id() const override;
    void beginDraw(const QPointF &point, double width) override;
    void drawTo(const QPointF &point, double width) override;
    void endDraw(const QPointF &point, double width) override;

    QRectF boundingRect() const override { return m_boundingRect; }
    QPainterPath shape() const override { return QPainterPath(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setSize(double width, double height);
    // false: stroke image 0, true: stroke image 1.
    void setImageIndex(bool index) { m_imageIndex = index; }
    bool imageIndex() const { return m_imageIndex; }
    // Takes ownership of the stroke; a stroke still held is deleted.
    void attachStroke(ShapePen *stroke);
    ShapePen *takeStroke();
    ShapePen *stroke() const { return m_stroke; }
    void clearStrokeArea();

private:
    // The stroke images are in view pixels: the size of the page in the view showing it.
    QSize imageSize() const;
    QTransform viewTransform() const;
    void closePainter();

    QRectF m_boundingRect;
    bool m_imageIndex = false;
    bool m_painting = false;
    std::unique_ptr<QPainter> m_painter;
    QRectF m_dirtyRect;
    ShapePen *m_stroke = nullptr;
    QPen m_imagePen;
};
