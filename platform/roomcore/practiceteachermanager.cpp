/*
 * Records the teacher's operations on practice pages. Each operation makes one journal() call,
 * under its own method name and with its arguments as plain values, and keeps nothing in the
 * object. Record and page pointers are first reduced to an id and a dot address, so an entry holds
 * no pointer into the caller's data.
 */
#include "practiceteachermanager.h"

namespace {

QString dotOf(const PracticeCanvasProtocolAlt *page)
{
    // A null page is journalled as an empty address, so callers may pass none.
    return page ? page->dotAddress : QString();
}

int idOf(const CanvasProtocolPtr &record)
{
    // A null record gives 0, which reads the same in the journal as a record whose id is 0.
    return record ? record->id : 0;
}

} // namespace

PracticeTeacherManager *PracticeTeacherManager::instance()
{
    // Built on the first call and owned by the function; callers must not delete it.
    static PracticeTeacherManager manager;
    return &manager;
}

PracticeTeacherManager::PracticeTeacherManager()
    : RoomManagerBase(QStringLiteral("practice"))
{ }

void PracticeTeacherManager::addDrawPoint(const CanvasProtocolPtr &record,
                                          const PracticeCanvasProtocolAlt *page)
{
    journal("addDrawPoint", { dotOf(page), idOf(record) });
}

void PracticeTeacherManager::addShape(const CanvasProtocolPtr &record,
                                      const PracticeCanvasProtocolAlt *page)
{
    journal("addShape", { dotOf(page), idOf(record) });
}

void PracticeTeacherManager::eraseShape(const CanvasProtocolPtr &record,
                                        const PracticeCanvasProtocolAlt *page)
{
    journal("eraseShape", { dotOf(page), idOf(record) });
}

void PracticeTeacherManager::setCursor(const std::string &name)
{
    // fromStdString() reads the bytes as UTF-8, so the name must be in that encoding.
    journal("setCursor", { QString::fromStdString(name) });
}

void PracticeTeacherManager::showCursor(bool show)
{
    journal("showCursor", { show });
}

void PracticeTeacherManager::setCursorPos(double x, double y)
{
    journal("setCursorPos", { x, y });
}

void PracticeTeacherManager::setScrollOffset(double offset)
{
    journal("setScrollOffset", { offset });
}

void PracticeTeacherManager::scoreQuestion(const QString &dotAddress, int questionId, int score)
{
    journal("scoreQuestion", { dotAddress, questionId, score });
}

void PracticeTeacherManager::syncTutorControl(const QString &userId)
{
    journal("syncTutorControl", { userId });
}

void PracticeTeacherManager::stopTutor()
{
    journal("stopTutor");
}

void PracticeTeacherManager::clearBoard()
{
    journal("clearBoard");
}

void PracticeTeacherManager::stopBoard()
{
    journal("stopBoard");
}
