#pragma once

#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/roomcore_global.h"

#include <QMap>
#include <QString>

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
    // A Go quiz page asked to go over its quiz (the page's fields as text): the board
    // opens the Go page for it (onAnalyseWeiqiQuiz).  The teacher's client only.
    void analyseWeiqiQuiz(const QMap<QString, QString> &content);

signals:
    // The teacher asked to go over the Go quiz on the web courseware page.
    void onAnalyseWeiqiQuiz();

private:
    TeacherCoursewareManager();
};
