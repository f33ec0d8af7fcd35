#pragma once

#include <QMetaType>

namespace ShapeTypes {

// The drawing tools and item kinds, shared by the tool bar and the canvas.  The tool bar's
// interface (IToolbar::setShapeType) and the canvas's setters carry them as int; the names
// stand for those numbers without a cast, e.g. `if (tool == ShapeType::Text)`.
enum ShapeType : int {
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

} // namespace ShapeTypes

using ShapeTypes::ShapeType;

Q_DECLARE_METATYPE(ShapeType)
