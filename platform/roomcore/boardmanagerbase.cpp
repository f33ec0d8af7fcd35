#include "boardmanagerbase.h"

#include "rolepair.h"
#include "studentboardmanager.h"
#include "teacherboardmanager.h"

BoardManagerBase::BoardManagerBase()
    : ICanvasManager(QStringLiteral("board"))
{ }

BoardManagerBase *BoardManagerBase::current()
{
    return rolePair<BoardManagerBase, TeacherBoardManager, StudentBoardManager>();
}
