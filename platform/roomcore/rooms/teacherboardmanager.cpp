#include "teacherboardmanager.h"

#include "syncchannel.h"

TeacherBoardManager *TeacherBoardManager::instance()
{
    static TeacherBoardManager manager;
    return &manager;
}

TeacherBoardManager::TeacherBoardManager() = default;

void TeacherBoardManager::setPPTAuthUser(const QString &userId, bool authorised)
{
    journal("setPPTAuthUser", userId, authorised);
    if (userId.isEmpty())
        return;
    int index = 0;
    if (authorised) {
        if (m_given.contains(userId))
            return;
        if (isOutOfAuthLimite()) {
            emit SigPenAuthOutOfLimit();
            return;
        }
        index = smallestFreeIndex();
        m_given.insert(userId, index);
    } else {
        // The word taken back names the pen: the shapes drawn with it until now stay hers
        // for whoever finds them later.
        index = m_given.take(userId);
        if (index < 1)
            index = penIndex(userId);
    }
    sendPenWord(userId, authorised, index);
}

int TeacherBoardManager::smallestFreeIndex() const
{
    int index = 1;
    const QList<int> taken = m_given.values();
    while (taken.contains(index))
        ++index;
    return index;
}

void TeacherBoardManager::sendPenWord(const QString &userId, bool authorised, int index)
{
    ++m_onTheWay[userId];
    publishState(userId, kPenAuthType,
                 { { QStringLiteral("userId"), userId },
                   { QStringLiteral("authorised"), authorised },
                   { QStringLiteral("index"), index },
                   { QStringLiteral("taken"), takenPens(userId) } });
}

void TeacherBoardManager::penWordHeard(const SyncMessage &message, const QString &userId,
                                       bool authorised, int index)
{
    const bool mine = message.session == SyncChannel::instance()->session();
    if (m_onTheWay.value(userId) > 0) {
        // A newer word of this run is on the way; an older one changes nothing here.
        if (mine && --m_onTheWay[userId] == 0)
            m_onTheWay.remove(userId);
        return;
    }
    // A word of an earlier run (the teacher joins again): the pen counts as given.
    if (!authorised) {
        m_given.remove(userId);
        return;
    }
    if (m_given.value(userId) == index)
        return;
    m_given.remove(userId);
    if (!m_given.values().contains(index) && !isOutOfAuthLimite()) {
        m_given.insert(userId, index);
        return;
    }
    // Pens given in this run meanwhile took the index or the room: another index, or
    // the pen back.
    if (isOutOfAuthLimite()) {
        sendPenWord(userId, false, index);
        return;
    }
    const int freeIndex = smallestFreeIndex();
    m_given.insert(userId, freeIndex);
    sendPenWord(userId, true, freeIndex);
}

bool TeacherBoardManager::isOutOfAuthLimite() const
{
    return m_given.size() >= kPenAuthLimit;
}

bool TeacherBoardManager::hasGivenPens() const
{
    return !m_given.isEmpty();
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
    // Those given here and those the channel says hold a pen (a word on the way may
    // still change that).
    QStringList holders = m_given.keys();
    for (const QString &userId : penHolders()) {
        if (!holders.contains(userId))
            holders.append(userId);
    }
    for (const QString &userId : holders) {
        int index = m_given.take(userId);
        if (index < 1)
            index = penIndex(userId);
        sendPenWord(userId, false, index);
    }
}

void TeacherBoardManager::penAuthChanged(const QString &userId, bool authorised, int)
{
    emit sigPenAuthChanged(userId, authorised);
}

void TeacherBoardManager::setCursor(const std::string &name)
{
    journal("setCursor", [&] { return QString::fromStdString(name); });
    m_cursor.name = QString::fromStdString(name);
    publishCursor();
}

void TeacherBoardManager::showCursor(bool show)
{
    journal("showCursor", show);
    m_cursor.visible = show;
    publishCursor();
}

void TeacherBoardManager::setCursorPos(double x, double y)
{
    journal("setCursorPos", x, y);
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
    BoardManagerBase::resetState();
    m_cursor = BoardCursor();
    m_given.clear();
    m_onTheWay.clear();
}
