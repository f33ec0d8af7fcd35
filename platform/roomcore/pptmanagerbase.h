#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

// Slide decks and their drawings.  Base of the teacher, student and cloud
// slide managers.
class ROOMCORE_EXPORT PPTManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // TeacherPPTManager for the teacher, StudentPPTManager for a student (the cloud
    // slides have no student side).
    static PPTManagerBase *current();

    virtual void syncStatus();
    virtual void clearPPTStatus();
    QString getPPTSlideNote(int resourceId, int slide) const;

signals:
    void sigPPTSlideChange(int resourceId, int slide, const QString &deckName);

protected:
    explicit PPTManagerBase(const QString &topic = QStringLiteral("ppt"));
};
