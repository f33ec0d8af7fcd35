#pragma once

#include "roomcore/memberrole.h"
#include "roomcore/roomcore_global.h"

#include <QMetaType>
#include <QString>

// A member of the class.
class ROOMCORE_EXPORT User
{
public:
    bool isSupportPen() const { return supportPen; }
    bool isTeacher() const { return MemberRole::isTeacher(role); }
    bool isStudent() const { return MemberRole::isStudent(role); }

    QString userId;
    QString nickname;
    int role = MemberRole::Student; // MemberRole
    int state = 0; // 1 in the room, 0 away
    bool online = false;
    QString platform; // "iphone", "web", ...; empty for an old client
    QString version;
    bool supportPen = false;
};

Q_DECLARE_METATYPE(User)
