#pragma once

#include <QColor>
#include <QString>

// What the tool bar's choices do to a page: every canvas controller implements it, and
// the board host talks to the one of the page on show.
class IToolbar
{
public:
    virtual ~IToolbar() = default;

    // ShapeType: 0 select, 1 eraser, 2 pen, 3 line, 4 ellipse, 5 rectangle, 7 text,
    // 9 mouse pass-through.
    virtual void setShapeType(int type) = 0;
    virtual void setPenColor(const QColor &color) = 0;
    virtual void setPenWidth(const int &width) = 0;
    // 0 free stroke, 1 line, 2 ellipse, 3 rectangle (shape type = style + 2).
    virtual void setPenStyle(const int &style) = 0;
    virtual void setTextColor(const QColor &color) = 0;
    virtual void setTextSize(int size) = 0;
    virtual void undo() = 0;
    virtual void addImage(const QString &localPath, const QString &url) = 0;
    virtual void clearBoard() = 0;
    virtual bool canUndo() = 0;
};
