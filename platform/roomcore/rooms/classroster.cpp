#include "classroster.h"

#include "classroommodel.h"
#include "datacenter.h"
#include "usermanager.h"

QString ClassRoster::teacherId()
{
    const QString teacher = UserManager::instance()->teacherId();
    if (!teacher.isEmpty())
        return teacher;
    for (const User &listed : DataCenter::instance()->getClassroomModel()->roster) {
        if (listed.isTeacher())
            return listed.userId;
    }
    return QString();
}

bool ClassRoster::isTeacher(const QString &userId)
{
    return !userId.isEmpty() && userId == teacherId();
}

User ClassRoster::member(const QString &userId)
{
    User user;
    user.userId = userId;
    for (const User &listed : DataCenter::instance()->getClassroomModel()->roster) {
        if (listed.userId == userId) {
            user.nickname = listed.nickname;
            break;
        }
    }
    if (user.nickname.trimmed().isEmpty())
        user.nickname = userId;
    user.role = isTeacher(userId) ? MemberRole::Teacher : MemberRole::Student;
    return user;
}
