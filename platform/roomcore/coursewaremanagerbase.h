#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QSet>

// Web courseware on the board.  Base of the teacher/student pair.  The teacher may let
// members work the courseware; every member learns it as onChangeUserAuth when the
// teacher's word comes back over the channel, and a member who joins later finds it.
class ROOMCORE_EXPORT CoursewareManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // TeacherCoursewareManager for the teacher, StudentCoursewareManager for a student.
    static CoursewareManagerBase *current();

    void syncInfo();
    bool isUserAuthed(const QString &userId) const { return m_authed.contains(userId); }

    void resetState() override;

signals:
    // A member may (add true) or may no longer work the courseware.
    void onChangeUserAuth(const QString &userId, bool add);

protected:
    explicit CoursewareManagerBase();
    void onSyncMessage(const SyncMessage &message) override;

private:
    QSet<QString> m_authed;
};
