#pragma once

#include "Canvas/shapebase.h"

#include <QGraphicsPixmapItem>
#include <QObject>

// The stamp near the bottom-right corner of a practice answer area showing the mark given.
class MarkImage : public QObject, public ShapeBase<QGraphicsPixmapItem>
{
public:
    enum { Type = UserType + 8 };

    explicit MarkImage(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    int markType() const { return m_markType; }
    // 0 clears the stamp, 1 to 3 show theirs; anything else changes nothing.
    void setMarkType(int type);

private:
    int m_markType = 0;
};
