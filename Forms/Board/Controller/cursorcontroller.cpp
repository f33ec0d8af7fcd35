/*
 * Relays a canvas's tool, cursor visibility and cursor position signals to TeacherBoardManager,
 * with the tool first turned into a cursor name.
 */
#include "Forms/Board/Controller/cursorcontroller.h"

#include "Canvas/icanvascontrol.h"

#include "roomcore/teacherboardmanager.h"

#include <QGraphicsView>

CursorController *CursorController::instance()
{
    static CursorController controller;
    return &controller;
}

std::string CursorController::cursorName(ShapeType type)
{
    switch (type) {
    case ShapeType::Select:
    case ShapeType::Text:
    case ShapeType::Mouse:
        return "cursor";
    case ShapeType::Pen:
        return "pencil";
    case ShapeType::Eraser:
        return "eraser";
    default:
        return std::string();
    }
}

// Call this once per canvas: connections to lambdas cannot be made unique, so a second call would
// send each change twice.
void CursorController::forward(ICanvasControl *canvas)
{
    CursorController *context = instance();
    QObject::connect(canvas, &ICanvasControl::onSetCursor, context, [](ShapeType type) {
        const std::string name = cursorName(type);
        if (!name.empty())
            TeacherBoardManager::instance()->setCursor(name);
    });
    QObject::connect(canvas, &ICanvasControl::onShowCursor, context,
                     [](bool show) { TeacherBoardManager::instance()->showCursor(show); });
    // The view named by the signal is ignored; the point's coordinates go on unchanged.
    QObject::connect(canvas, &ICanvasControl::onSetCursorPos, context,
                     [](QGraphicsView *, QPointF point) {
                         TeacherBoardManager::instance()->setCursorPos(point.x(), point.y());
                     });
}
