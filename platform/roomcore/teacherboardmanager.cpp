/*
 * Hands out and takes back the students' pens and publishes the teacher's cursor. Pen holders sit
 * in m_given with an index from 1 up, and each grant or withdrawal is published under the
 * student's user id. The cursor setters change one part of m_cursor and then publish the whole of
 * it.
 */
#include "teacherboardmanager.h"

TeacherBoardManager *TeacherBoardManager::instance()
{
    static TeacherBoardManager manager;
    return &manager;
}

TeacherBoardManager::TeacherBoardManager() = default;

void TeacherBoardManager::setPPTAuthUser(const QString &userId, bool authorised)
{
    journal("setPPTAuthUser", { userId, authorised });
    if (userId.isEmpty())
        return;
    // Index 0 means no pen; it goes out with every withdrawal, even for a student who held none.
    int index = 0;
    if (authorised) {
        // A student who already has a pen keeps the same index, and nothing is published again.
        // This comes before the limit check, so a holder never triggers the out-of-limit signal.
        if (m_given.contains(userId))
            return;
        if (isOutOfAuthLimite()) {
            emit SigPenAuthOutOfLimit();
            return;
        }
        // The smallest index no other student holds.
        index = 1;
        // With indexes 1 and 3 taken, the loop stops at 2, so an index given back is used again.
        const QList<int> taken = m_given.values();
        while (taken.contains(index))
            ++index;
        m_given.insert(userId, index);
    } else {
        m_given.remove(userId);
    }
    publishState(userId, kPenAuthType,
                 { { QStringLiteral("userId"), userId },
                   { QStringLiteral("authorised"), authorised },
                   { QStringLiteral("index"), index } });
}

bool TeacherBoardManager::isOutOfAuthLimite() const
{
    return m_given.size() >= kPenAuthLimit;
}

void TeacherBoardManager::clearPPTAuth()
{
    journal("clearPPTAuth");
    takeBackAllPens();
}

void TeacherBoardManager::initPPTAuth()
{
    journal("initPPTAuth");
    takeBackAllPens();
}

void TeacherBoardManager::takeBackAllPens()
{
    // The keys are copied because the loop removes entries from m_given.
    const QStringList holders = m_given.keys();
    for (const QString &userId : holders) {
        m_given.remove(userId);
        publishState(userId, kPenAuthType,
                     { { QStringLiteral("userId"), userId },
                       { QStringLiteral("authorised"), false },
                       { QStringLiteral("index"), 0 } });
    }
}

void TeacherBoardManager::penAuthChanged(const QString &userId, bool authorised, int)
{
    // The index is left out of the signal; listeners learn only who and whether.
    emit sigPenAuthChanged(userId, authorised);
}

void TeacherBoardManager::setCursor(const std::string &name)
{
    journal("setCursor", { QString::fromStdString(name) });
    m_cursor.name = QString::fromStdString(name);
    publishCursor();
}

void TeacherBoardManager::showCursor(bool show)
{
    journal("showCursor", { show });
    m_cursor.visible = show;
    publishCursor();
}

void TeacherBoardManager::setCursorPos(double x, double y)
{
    journal("setCursorPos", { x, y });
    m_cursor.x = x;
    m_cursor.y = y;
    publishCursor();
}

void TeacherBoardManager::publishCursor()
{
    publishState(kCursorType, kCursorType, m_cursor.toJson());
}

void TeacherBoardManager::resetState()
{
    // Clears this client's copy only: unlike clearPPTAuth, it publishes no withdrawals.
    BoardManagerBase::resetState();
    m_cursor = BoardCursor();
    m_given.clear();
}
