#pragma once

#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's web courseware.
class ROOMCORE_EXPORT TeacherCoursewareManager : public CoursewareManagerBase
{
    Q_OBJECT
public:
    static TeacherCoursewareManager *instance();

    // Ends the web courseware for the class (the teacher's client only).
    void clearUrl();
    // The web courseware page the class shows (the teacher's client only).
    void setUrl(const QString &url, const QString &title);
    // Lets a member work the courseware (add true) or ends it; see onChangeUserAuth.
    void setUserAuth(const QString &userId, bool add);

signals:
    // The teacher asked to go over the Go quiz on the web courseware page.
    void onAnalyseWeiqiQuiz();

private:
    TeacherCoursewareManager();
};
