#pragma once

#include "Canvas/shapebase.h"

#include <QGraphicsPixmapItem>
#include <QString>

// The teacher's pointer on a student's board: "cursor", "pencil" or "eraser", drawn at
// its pixel size whatever the zoom, with its hot spot on the given point.
class CanvasCursor : public ShapeBase<QGraphicsPixmapItem>
{
public:
    enum { Type = UserType + 8 };

    explicit CanvasCursor(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    QString cursorName() const { return m_cursorName; }
    void setCursorName(const QString &name);
    // Scene coordinates of the hot spot.
    void setCursorPos(int x, int y);

private:
    // Hot spot of a cursor name in 96-dpi pixmap pixels; false for an unknown name.
    static bool hotSpot(const QString &name, QPointF *spot);

    QString m_cursorName;
};
