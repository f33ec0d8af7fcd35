#include "practicestudentmanager.h"

PracticeStudentManager *PracticeStudentManager::instance()
{
    static PracticeStudentManager manager;
    return &manager;
}

PracticeStudentManager::PracticeStudentManager()
    : RoomManagerBase(QStringLiteral("practice"))
{ }

void PracticeStudentManager::stopBoard()
{
    journal("stopBoard");
}

void PracticeStudentManager::requestOffset()
{
    journal("requestOffset");
}
