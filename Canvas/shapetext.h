#pragma once

#include "Canvas/shapebase.h"

#include <QGraphicsTextItem>

// A text box on the board: at most 999 characters, a fixed line height that follows its
// font, plain-text paste.  It commits itself when it loses focus, or erases itself when
// it was left empty.
class ShapeText : public ShapeBase<QGraphicsTextItem>
{
public:
    enum { Type = UserType + 7 };
    static constexpr int MaxCharacters = 999;

    explicit ShapeText(QGraphicsItem *parent = nullptr);

    ShapeType shapeType() const override { return ShapeType::Text; }
    int type() const override { return Type; }
    void beginDraw(const QPointF &point, double width) override;
    void endDraw(const QPointF &point, double width) override;
    int hitTest(const QRectF &sceneRect) const override;
    void setTextSize(int size, double pixelSize) override;
    void setTextColor(const QColor &color) override;
    void setEditable(bool editable) override;

    int textSize() const { return m_textSize; }
    void setText(const QString &text);
    bool isEditing() const;
    void refresh();
    void updateLineHeight();
    // The teacher pressed, opened or left this box.
    bool touchedByTeacher() const { return m_touchedByTeacher; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void enforceLengthLimit();
    void moveCursorToEnd();
    void noteTeacherTouch();

    int m_textSize = 40;
    bool m_isNew = false;
    bool m_hovered = false;
    bool m_touchedByTeacher = false;
    bool m_limiting = false;
};
