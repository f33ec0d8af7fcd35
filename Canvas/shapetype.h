#pragma once

#include <QMetaType>

// The drawing tools and item kinds, shared by the tool bar and the canvas.
enum class ShapeType : int {
    Select = 0,
    Eraser = 1,
    Pen = 2,
    Line = 3,
    Ellipse = 4,
    Rectangle = 5,
    Image = 6,
    Text = 7,
    Mouse = 9,
};

Q_DECLARE_METATYPE(ShapeType)
