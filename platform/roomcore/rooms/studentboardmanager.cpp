/*
 * Adds the teacher's cursor and the student's own pen right to the shared board. onSyncMessage
 * handles cursor messages itself and leaves the other kinds to BoardManagerBase; penAuthChanged
 * passes on only changes that name this user.
 */
#include "studentboardmanager.h"

#include "teachersender.h"
#include "usermanager.h"

#include <QDebug>
#include <QMetaObject>

StudentBoardManager *StudentBoardManager::instance()
{
    static StudentBoardManager manager;
    return &manager;
}

StudentBoardManager::StudentBoardManager()
{
    // Connected before anyone else can connect, so a slot called directly by this signal already
    // reads the new value from isPenAuthorised().
    connect(this, &StudentBoardManager::onChangePenAuth, this,
            [this](bool authorised, int) { m_penAuthorised = authorised; });
}

void StudentBoardManager::syncBoard()
{
    BoardManagerBase::syncBoard();
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // Read when the event runs, so a cursor message handled in between is included.
            emit onRestoreCursorStatus(m_cursor.visible, m_cursor.name, m_cursor.x, m_cursor.y);
        },
        Qt::QueuedConnection);
}

void StudentBoardManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type != kCursorType) {
        BoardManagerBase::onSyncMessage(message);
        return;
    }
    if (!isFromTeacher(message)) {
        qWarning().noquote() << "cursor from" << message.senderId
                             << "ignored: only the teacher's cursor is shown";
        return;
    }
    // The old cursor is kept to compare with, so a repeated message emits nothing. m_cursor is
    // complete before the first signal, so slots can read all its getters.
    const BoardCursor was = m_cursor;
    m_cursor = m_cursor.readJson(message.body);
    if (m_cursor.name != was.name)
        emit onChangeCursor(m_cursor.name);
    if (m_cursor.x != was.x || m_cursor.y != was.y)
        emit onChangeCursorPos(m_cursor.x, m_cursor.y);
    if (m_cursor.visible != was.visible)
        emit onChangeCursorShow(m_cursor.visible);
}

void StudentBoardManager::penAuthChanged(const QString &userId, bool authorised, int index)
{
    if (userId == UserManager::instance()->userId())
        emit onChangePenAuth(authorised, index);
}

void StudentBoardManager::resetState()
{
    BoardManagerBase::resetState();
    m_penAuthorised = false;
    m_cursor = BoardCursor();
}
