/*
 * Keeps the local user's identity in memory for other managers, such as the log collection that
 * compares incoming ids with it. Setters emit no signal, so readers must ask again after a change.
 */
#include "usermanager.h"

#include "memberrole.h"

UserManager *UserManager::instance()
{
    static UserManager manager;
    return &manager;
}

UserManager::UserManager() = default;

void UserManager::setRole(int role)
{
    journal("setRole", role);
    // Folds every input into two values, so role() returns either Teacher or Student.
    m_role = MemberRole::isTeacher(role) ? MemberRole::Teacher : MemberRole::Student;
}

void UserManager::setNickName(const QString &nickName)
{
    journal("setNickName", nickName);
    m_nickName = nickName;
}

void UserManager::setUserId(const QString &userId)
{
    journal("setUserId", userId);
    m_userId = userId;
}

void UserManager::setTeacherId(const QString &teacherId)
{
    journal("setTeacherId", teacherId);
    m_teacherId = teacherId;
}

void UserManager::setMaxGoonCount(int count)
{
    m_maxGoOnCount = count;
}

void UserManager::resetState()
{
    m_role = MemberRole::Student;
    m_nickName.clear();
    m_userId.clear();
    m_teacherId.clear();
    // Must match the initial value in the class declaration.
    m_maxGoOnCount = 6;
}
