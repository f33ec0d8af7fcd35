#include "teacherboardmanager.h"

TeacherBoardManager *TeacherBoardManager::instance()
{
    static TeacherBoardManager manager;
    return &manager;
}

TeacherBoardManager::TeacherBoardManager() = default;

void TeacherBoardManager::clearPPTAuth()
{
    journal("clearPPTAuth");
}

void TeacherBoardManager::initPPTAuth()
{
    journal("initPPTAuth");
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
    BoardManagerBase::resetState();
    m_cursor = BoardCursor();
}
