#pragma once

#include <QString>

// What a board page needs of the room it belongs to: the local member's role, whether
// a student holds the pen, the next shape id, and the usage report of a student's text
// box.  A scene is given one; the process's room (Roomcore) is the default.
class CanvasRoomContext
{
public:
    virtual ~CanvasRoomContext() = default;

    // 1 teacher, 0 student.
    virtual int localRole() const;
    // Whether the student's pen is authorised right now.
    virtual bool studentPenAuthorised() const;
    // The next id on a canvas for an author offset (0: the teacher).
    virtual int nextShapeId(const QString &canvasId, int offset) const;
    // A student finished a text box.
    virtual void reportStudentText() const;

    // The room of this process, for as long as the process lives.
    static const CanvasRoomContext *processRoom();
};
