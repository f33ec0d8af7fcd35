/*
 * Forwards each question of a board page to the process-wide room functions; being virtual, the
 * methods let a scene be given another room.
 */
#include "Canvas/canvasroomcontext.h"

#include "Canvas/canvasroom.h"
#include "Canvas/shapeids.h"

#include "stavelog/stavelog.h"

int CanvasRoomContext::localRole() const
{
    return CanvasRoom::localRole();
}

bool CanvasRoomContext::studentPenAuthorised() const
{
    return CanvasRoom::studentPenAuthorised();
}

int CanvasRoomContext::nextShapeId(const QString &canvasId, int offset) const
{
    // The leading :: is needed: the bare name would find this method and recurse.
    return ::nextShapeId(canvasId, offset);
}

void CanvasRoomContext::reportStudentText() const
{
    Stavelog::instance()->report(QStringLiteral("click_button"),
                                 QStringLiteral("{\"button_name\":\"学生添加文本框\"}"));
}

const CanvasRoomContext *CanvasRoomContext::processRoom()
{
    static const CanvasRoomContext room;
    return &room;
}
