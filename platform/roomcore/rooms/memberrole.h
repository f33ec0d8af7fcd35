#pragma once

// How the room numbers the roles of its members: the local user's (UserManager::role()),
// a member's in the roster (User::role), the author of a board item.  Code asks these
// rather than comparing a role with a number; a role other than the two is neither.
// Chat messages number their authors their own way (ZRChatMsg::Author).
namespace MemberRole {

constexpr int Student = 0;
constexpr int Teacher = 1;

constexpr bool isTeacher(int role)
{
    return role == Teacher;
}

constexpr bool isStudent(int role)
{
    return role == Student;
}

} // namespace MemberRole
