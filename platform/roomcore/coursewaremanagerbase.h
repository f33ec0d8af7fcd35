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

    // Announces the web courseware the class shows now with onInitInfo (from the event
    // loop), as on entering; nothing when there is none.
    void syncInfo();
    // The web courseware the class shows; empty when none.
    QString webUrl() const { return m_webUrl; }

    void resetState() override;

signals:
    // A member may (add true) or may no longer work the courseware.
    void onChangeUserAuth(const QString &userId, bool add);
    // The web courseware the class shows when this client entered.
    void onInitInfo(const QString &url, const QString &title);

protected:
    explicit CoursewareManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    // The teacher opened (or changed) the web courseware, or ended it, while this client is
    // in the class.
    virtual void onWebArrived(const QString &url, const QString &title)
    {
        Q_UNUSED(url)
        Q_UNUSED(title)
    }
    virtual void onWebEnded() { }

private:
    void onWeb(const SyncMessage &message);

    // The members who may work the courseware: a word repeated is not told again.
    QSet<QString> m_authed;
    QString m_webUrl;
    QString m_webTitle;
};
