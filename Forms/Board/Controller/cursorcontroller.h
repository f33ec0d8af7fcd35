#pragma once

#include "Canvas/shapetype.h"

#include <QObject>

#include <string>

class ICanvasControl;

// The context under which a teacher's canvas hands the teacher's tool, cursor position
// and cursor visibility to the teacher board manager, so that the students see the
// teacher's cursor on their board.
class CursorController : public QObject
{
    Q_OBJECT
public:
    static CursorController *instance();

    // The cursor the students see for a tool: "cursor" for select, text and mouse,
    // "pencil" for the pen, "eraser" for the eraser; empty for any other tool (nothing is
    // sent, the students keep the cursor they have).
    static std::string cursorName(ShapeType type);
    // Forwards the canvas's cursor to the teacher board manager for as long as both live.
    static void forward(ICanvasControl *canvas);

private:
    CursorController() = default;
};
