#pragma once

#include "Canvas/shapebase.h"

#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QString>

class ShapeImageDeleteItem;

// A picture on the board: resizable by its corners with its aspect kept, removed only
// through its delete button.
class ShapeImage : public ShapeBase<QGraphicsPixmapItem>
{
public:
    enum { Type = UserType + 6 };
    // The smallest side an image can be resized to, in scene units.
    static constexpr double MinimumSide = 48.0;

    explicit ShapeImage(QGraphicsItem *parent = nullptr);

    ShapeType shapeType() const override { return ShapeType::Image; }
    int type() const override { return Type; }
    void endDraw(const QPointF &point, double width) override;
    void applyTransform(const QTransform &transform) override;
    void setGeometry(const QRectF &rect) override;
    bool isErasable() const override { return false; }
    // The picture without the selection margin of its bounding rectangle, so that records
    // and resizing do not grow it by a pixel each time.
    QRectF contentRect() const override;
    void createAnchors() override;
    void placeAnchors() override;
    int hitTest(const QRectF &sceneRect) const override;
    void showEraseHint(int hit) override;

    QString url() const { return m_url; }
    // A PNG address asked as "type=jpg" is stored as "type=png".
    void setUrl(const QString &url);

    // The picture as loaded; the displayed pixmap is scaled from it.
    QPixmap sourcePixmap;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void selectionChanged(bool selected) override;

private:
    QString m_url;
    ShapeImageDeleteItem *m_deleteButton = nullptr;
};
