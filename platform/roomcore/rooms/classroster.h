#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/user.h"

#include <QString>

// Who a member of the class is: its role and name are the room information's word (the
// roster of ClassroomModel), never the member's own.  A member's messages say what it
// does; what they say of its role or name counts for nothing.
class ROOMCORE_EXPORT ClassRoster
{
public:
    // The class's teacher: the room's teacher id (UserManager::teacherId), else the
    // roster's teacher; empty when the room names none.
    static QString teacherId();
    static bool isTeacher(const QString &userId);

    // The member as the roster lists it: role 1 for the teacher only, 0 for everyone
    // else; the roster's name, or the id when the roster gives none.  A member the roster
    // does not list is a student named by its id.  Only userId, nickname and role are
    // set; the rest is left as a new User has it.
    static User member(const QString &userId);
};
