/*
 * Turns the bytes of a stage drag into a member and a grab point; a bad payload is logged and
 * shows to the caller as an empty userId.
 */
#include "Forms/Seat/stagedragpayload.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

StageDragPayload StageDragPayload::parse(const QByteArray &data)
{
    StageDragPayload payload;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "stage drag payload is not a JSON object:" << error.errorString();
        return payload;
    }
    const QJsonObject object = document.object();
    const QJsonValue userId = object.value(QStringLiteral("userId"));
    if (!userId.isString())
        qWarning() << "stage drag payload names no member";
    payload.userId = userId.toString();
    // A coordinate that is absent or no whole number counts as 0: {"userId":"a","x":5} gives (5,
    // 0).
    payload.offset = QPoint(object.value(QStringLiteral("x")).toInt(0),
                            object.value(QStringLiteral("y")).toInt(0));
    return payload;
}
