#pragma once

#include "roomcore/boardmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's whiteboard, and the teacher's cursor on it.
class ROOMCORE_EXPORT StudentBoardManager : public BoardManagerBase
{
    Q_OBJECT
public:
    static StudentBoardManager *instance();

    // Whether the teacher has handed this student the pen (the last onChangePenAuth).
    bool isPenAuthorised() const { return m_penAuthorised; }

    // The teacher's cursor as it stands: its name, whether it shows, where (page units).
    QString getCursor() const { return m_cursor.name; }
    bool isCursorVisible() const { return m_cursor.visible; }
    double cursorX() const { return m_cursor.x; }
    double cursorY() const { return m_cursor.y; }

    // Also hands the teacher's cursor over as onRestoreCursorStatus, from the event loop.
    void syncBoard() override;
    void resetState() override;

signals:
    void onChangePenAuth(bool authorised, int index);
    void onChangeCursor(const QString &tool);
    void onChangeCursorPos(double x, double y);
    void onChangeCursorShow(bool visible);
    void onRestoreCursorStatus(bool visible, const QString &tool, double x, double y);

protected:
    void onSyncMessage(const SyncMessage &message) override;
    // Tells onChangePenAuth when the pen is this student's.
    void penAuthChanged(const QString &userId, bool authorised, int index) override;

private:
    StudentBoardManager();

    bool m_penAuthorised = false;
    BoardCursor m_cursor;
};
