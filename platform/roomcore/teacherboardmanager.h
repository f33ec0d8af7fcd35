#pragma once

#include "roomcore/boardmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's whiteboard and the students' pen rights.
class ROOMCORE_EXPORT TeacherBoardManager : public BoardManagerBase
{
    Q_OBJECT
public:
    static TeacherBoardManager *instance();

    void clearPPTAuth();
    void initPPTAuth();

signals:
    void SigPenAuthOutOfLimit();
    void sigPenAuthChanged(const QString &userId, bool authorised);

private:
    TeacherBoardManager();
};
