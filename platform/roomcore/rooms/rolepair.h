#pragma once

#include "roomcore/roommanagerbase.h"

// The manager of a teacher/student pair that serves the local role, e.g.
//   rolePair<MemberManagerBase, MemberManager, StudentMemberManager>()
template<class Base, class Teacher, class Student>
Base *rolePair()
{
    if (RoomManagerBase::isTeacherRole())
        return Teacher::instance();
    return Student::instance();
}
