#pragma once

#include "roomcore/memberrole.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QString>

// The local user: role and nickname from start-up, user id from the room information.
class ROOMCORE_EXPORT UserManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static UserManager *instance();

    void setRole(int role); // 1 teacher, anything else student (stored as 0)
    int role() const { return m_role; }
    void setNickName(const QString &nickName);
    QString nickName() const { return m_nickName; }
    void setUserId(const QString &userId);
    QString userId() const { return m_userId; }
    void setTeacherId(const QString &teacherId);
    QString teacherId() const { return m_teacherId; }
    int getMaxGoonCount() const { return m_maxGoOnCount; }
    void setMaxGoonCount(int count);

    void resetState() override;

private:
    UserManager();

    int m_role = MemberRole::Student;
    QString m_nickName;
    QString m_userId;
    QString m_teacherId;
    int m_maxGoOnCount = 6;
};
