#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QPair>

// Slide decks and their drawings.  Base of the teacher, student and cloud
// slide managers.
class ROOMCORE_EXPORT PPTManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // TeacherPPTManager for the teacher, StudentPPTManager for a student (the cloud
    // slides: TeacherCloudPPTManager and StudentCloudPPTManager).
    static PPTManagerBase *current();

    virtual void syncStatus();
    virtual void clearPPTStatus();
    // The speaker note of one slide of a deck; empty when the deck has none for it.
    QString getPPTSlideNote(int resourceId, int slide) const;
    // Stores the notes of a deck as they arrive, slide by slide.
    void setPPTSlideNote(int resourceId, int slide, const QString &note);
    void resetState() override;

signals:
    void sigPPTSlideChange(int resourceId, int slide, const QString &deckName);

protected:
    explicit PPTManagerBase(const QString &topic = QStringLiteral("ppt"));

private:
    QHash<QPair<int, int>, QString> m_notes; // (resource id, slide) -> note
};
