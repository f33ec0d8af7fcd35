#pragma once

// Drawing on a canvas the way its tools do, and what a member sees of a page, for the
// tests of the canvas controllers.

#include <QString>

class CanvasScene;
class CanvasController;
class IShapeBase;

namespace BoardDrawing {

// A shape of the given kind ("stroke", "line", "ellipse", "rectangle", "text", "image")
// drawn on the controller's canvas; returns its id.  An image needs imagePath.
int draw(CanvasController *controller, const QString &kind, const QString &imagePath = {});
// The shape with the id on the canvas, or null.
IShapeBase *itemWithId(CanvasScene *scene, int id);
// Moves the shape (texts and images move; strokes and shapes only send their change).
void move(CanvasScene *scene, int id);
// One line per shape of the page, in page units, sorted, so that a difference shows.
QString describePage(CanvasScene *scene);
QString describe(CanvasScene *scene, int id);
// A small picture file for the image tool.
QString writeImage(const QString &folder);

} // namespace BoardDrawing
