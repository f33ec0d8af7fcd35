/*
 * Declares a CoursewareManagerBase that reports web courseware as signals: each of the two
 * protected overrides emits one signal, so the client connects and does not subclass.
 */
#pragma once

#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of the teacher's web courseware.
class ROOMCORE_EXPORT StudentCoursewareManager : public CoursewareManagerBase
{
    Q_OBJECT
public:
    static StudentCoursewareManager *instance();

signals:
    void onReceiveWeb(const QString &url, const QString &title);
    void onEndWeb();

protected:
    void onWebArrived(const QString &url, const QString &title) override;
    void onWebEnded() override;

private:
    StudentCoursewareManager();
};
