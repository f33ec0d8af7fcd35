#pragma once

#include "roomcore/boardmanagerbase.h"
#include "roomcore/roomcore_global.h"

#include <string>

// The teacher's whiteboard, the teacher's cursor and the students' pen rights.
class ROOMCORE_EXPORT TeacherBoardManager : public BoardManagerBase
{
    Q_OBJECT
public:
    static TeacherBoardManager *instance();

    void clearPPTAuth();
    void initPPTAuth();

    // The teacher's cursor as the students see it: the tool's cursor name ("cursor",
    // "pencil" or "eraser"), whether it is over the board, and where (page units).  Each
    // change goes to every member with the whole cursor, which also stays for whoever
    // joins later.
    void setCursor(const std::string &name);
    void showCursor(bool show);
    void setCursorPos(double x, double y);

    void resetState() override;

signals:
    void SigPenAuthOutOfLimit();
    void sigPenAuthChanged(const QString &userId, bool authorised);

private:
    TeacherBoardManager();
    void publishCursor();

    BoardCursor m_cursor;
};
