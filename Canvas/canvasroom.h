#pragma once

#include <QSizeF>

#include <functional>

class QObject;

// The one place where the canvas reads the room: the local role, the student's pen
// authority, the shape-id block size, the board aspect and the DPI factor.
namespace CanvasRoom {

// 1 teacher, 0 student.
int localRole();
bool isTeacher();
// Whether the student's pen is authorised right now.
bool studentPenAuthorised();
// Ids are handed out in blocks of this size; never below 1.
int shapeIdBlockSize();
// Board aspect width and height of the class (16 x 9 when unset).
QSizeF boardAspect();
double dpiFactor();
// Calls onChange (authorised, student index) whenever the student's pen authority changes,
// for as long as context lives.
void connectPenAuth(QObject *context, std::function<void(bool, int)> onChange);

} // namespace CanvasRoom
