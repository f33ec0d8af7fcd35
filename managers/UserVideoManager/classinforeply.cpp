/*
 * Turns the server's reply body into a ClassInfoReply in stages: the JSON itself, then the code,
 * then the data fields. The first stage that fails decides the result, and its message says which
 * part was wrong.
 */
#include "managers/UserVideoManager/classinforeply.h"

#include "roomcore/jsonnumber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <limits>

namespace {

// Builds a fresh reply, so fields read before the failure do not reach the caller.
ClassInfoReply unreadable(const QString &why)
{
    ClassInfoReply reply;
    reply.status = ClassInfoReply::Status::Unreadable;
    reply.message = why;
    return reply;
}

} // namespace

ClassInfoReply ClassInfoReply::parse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return unreadable(error.errorString());
    if (!document.isObject())
        return unreadable(QStringLiteral("not an object"));
    const QJsonObject root = document.object();
    int code = 0;
    QString reason;
    if (!JsonNumber::toInt(root.value(QStringLiteral("code")), std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max(), &code, &reason))
        return unreadable(QStringLiteral("code: ") + reason);
    // Checked before data, because a refusal need not carry any. A message that is missing or not
    // a string becomes empty.
    if (code != 200) {
        ClassInfoReply reply;
        reply.status = Status::Refused;
        reply.message = root.value(QStringLiteral("message")).toString();
        return reply;
    }
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isObject())
        return unreadable(QStringLiteral("data: not an object"));
    const QJsonObject fields = data.toObject();
    ClassInfoReply reply;
    // The lower bound is 0 here, unlike for code, since a count of students cannot be negative.
    if (!JsonNumber::toInt(fields.value(QStringLiteral("studentsTotalNumber")), 0,
                           std::numeric_limits<int>::max(), &reply.studentTotal, &reason))
        return unreadable(QStringLiteral("studentsTotalNumber: ") + reason);
    const QJsonValue teacher = fields.value(QStringLiteral("teacherUserId"));
    // Missing and null both mean that no teacher is named, and toString makes them empty. A number
    // such as 12 is rejected, because toString would silently turn it into an empty id.
    if (!teacher.isUndefined() && !teacher.isNull() && !teacher.isString())
        return unreadable(QStringLiteral("teacherUserId: not a string"));
    reply.teacherUserId = teacher.toString();
    reply.status = Status::Ok;
    return reply;
}
