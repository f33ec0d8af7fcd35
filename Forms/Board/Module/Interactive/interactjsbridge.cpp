/*
 * Turns a message from a page's script into a string map and passes it on as a signal, reporting
 * its log fields on the way.
 */
#include "Forms/Board/Module/Interactive/interactjsbridge.h"

#include "app/Util/commonhelper.h"
#include "stavelog/stavelog.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

#include <glog/logging.h>

InteractJsBridge::InteractJsBridge(QObject *parent)
    : QObject(parent)
{
    // Registering the map type by name lets a queued connection carry the signal's argument.
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
}

void InteractJsBridge::analyseQuiz(const QVariant &data)
{
    QJsonObject object;
    if (!pageMessageObject(data, &object) || object.isEmpty())
        return;
    QMap<QString, QString> content;
    for (auto it = object.begin(); it != object.end(); ++it)
        content.insert(it.key(), it.value().isString() ? it.value().toString() : QString());
    // This is read from the original object, since the map holds only an empty string for a nested
    // object. A value of another kind gives an empty object and no report.
    const QJsonObject logParams = object.value(QStringLiteral("logParams")).toObject();
    if (!logParams.isEmpty())
        Stavelog::instance()->report(QStringLiteral("click_button"), jsonToString(logParams));
    LOG(INFO) << "analyseWeiqiQuiz";
    emit onAnalyseQuiz(content);
}
