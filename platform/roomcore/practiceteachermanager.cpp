#include "practiceteachermanager.h"

PracticeTeacherManager *PracticeTeacherManager::instance()
{
    static PracticeTeacherManager manager;
    return &manager;
}

PracticeTeacherManager::PracticeTeacherManager()
    : RoomManagerBase(QStringLiteral("practice"))
{ }

void PracticeTeacherManager::stopTutor()
{
    journal("stopTutor");
}

void PracticeTeacherManager::stopBoard()
{
    journal("stopBoard");
}
