#pragma once

#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roomcore_global.h"

#include <QJsonObject>

// The teacher's pushed web pages and quiz contests.  What runs is the teacher's word on
// the "push" key of the topic, kept for whoever joins later, until clearInfo().
class ROOMCORE_EXPORT TeacherPushWebManager : public PushWebManagerBase
{
    Q_OBJECT
public:
    static TeacherPushWebManager *instance();

    // Announces a pushed page with its local-copy information; startTime in seconds
    // since the epoch.
    void setWebInfoWithLocal(const QString &url, const QString &title, const QJsonObject &data,
                             qint64 startTime);
    // Announces a running quiz contest (its address, without the teacher's role);
    // time in seconds since the epoch.
    void setSurfInfo(const QString &url, const QString &title, qint64 time);
    // Announces the page of a question the teacher sent from the interactive questions
    // (its address with the question's ids), pushed to the students like any page.
    void setInteractInfo(const QString &url);
    // Withdraws the pushed page or the contest.  Only the teacher's client withdraws:
    // anywhere else it does nothing.
    void clearInfo();

    // Whether the client shows the push-web dialog now.
    bool pushWebDialogShown = false;

signals:
    void sigShowPushWeb(bool shown);

private:
    TeacherPushWebManager();
};
