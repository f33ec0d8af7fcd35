#pragma once

#include <QGraphicsItem>
#include <QPainterPath>

// Holds the finished strokes, lines, ellipses and rectangles of a page, which the page
// layer draws (CanvasScene): it paints nothing and clips its children away, so the
// graphics scene neither paints them nor visits them one by one for every change it
// processes.  The scene's own hit tests (the eraser) still reach them.
class PageLayerItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 20 };

    PageLayerItem();

    int type() const override { return Type; }
    QRectF boundingRect() const override { return QRectF(); }
    QPainterPath shape() const override { return QPainterPath(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override { }
};
