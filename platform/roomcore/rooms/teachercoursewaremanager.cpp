/*
 * Publishes the teacher's web page as state under the key "web" and each member's right to work it
 * as state under that member's user id. Calls are journalled before their checks, so a refused
 * call leaves a trace too.
 */
#include "teachercoursewaremanager.h"

TeacherCoursewareManager *TeacherCoursewareManager::instance()
{
    static TeacherCoursewareManager manager;
    return &manager;
}

TeacherCoursewareManager::TeacherCoursewareManager() = default;

void TeacherCoursewareManager::clearUrl()
{
    journal("clearUrl");
    if (!isTeacherRole())
        return;
    // The page's state is withdrawn first; "webEnd" then goes out as a message of its own.
    clearState(QStringLiteral("web"), QStringLiteral("web"));
    publish(QStringLiteral("webEnd"));
}

void TeacherCoursewareManager::setUrl(const QString &url, const QString &title)
{
    journal("setUrl", url, title);
    if (!isTeacherRole() || url.isEmpty())
        return;
    publishState(QStringLiteral("web"), QStringLiteral("web"),
                 { { QStringLiteral("url"), url }, { QStringLiteral("title"), title } });
}

void TeacherCoursewareManager::setUserAuth(const QString &userId, bool add)
{
    journal("setUserAuth", userId, add);
    if (userId.isEmpty())
        return;
    // The user id is the key, so one member's entry does not replace another's, while a second
    // call for the same member does.
    publishState(userId, QStringLiteral("auth"),
                 { { QStringLiteral("userId"), userId }, { QStringLiteral("add"), add } });
}

void TeacherCoursewareManager::analyseWeiqiQuiz(const QMap<QString, QString> &content)
{
    QVariantMap fields;
    for (auto it = content.cbegin(); it != content.cend(); ++it)
        fields.insert(it.key(), it.value());
    journal("analyseWeiqiQuiz", fields);
    if (!isTeacherRole())
        return;
    emit onAnalyseWeiqiQuiz();
}
