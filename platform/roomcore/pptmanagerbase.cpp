/*
 * Holds speaker notes in memory by deck and slide, and picks the slide manager that fits the role.
 */
#include "pptmanagerbase.h"

#include "rolepair.h"
#include "studentpptmanager.h"
#include "teacherpptmanager.h"

PPTManagerBase::PPTManagerBase(const QString &topic)
    : ICanvasManager(topic)
{ }

void PPTManagerBase::syncStatus()
{
    journal("syncStatus");
}

void PPTManagerBase::clearPPTStatus()
{
    journal("clearPPTStatus");
}

QString PPTManagerBase::getPPTSlideNote(int resourceId, int slide) const
{
    return m_notes.value(qMakePair(resourceId, slide));
}

void PPTManagerBase::setPPTSlideNote(int resourceId, int slide, const QString &note)
{
    // A second note for the same slide replaces the first.
    m_notes.insert(qMakePair(resourceId, slide), note);
}

void PPTManagerBase::resetState()
{
    // An override must call this one, or old notes outlive the reset.
    ICanvasManager::resetState();
    m_notes.clear();
}

PPTManagerBase *PPTManagerBase::current()
{
    return rolePair<PPTManagerBase, TeacherPPTManager, StudentPPTManager>();
}
