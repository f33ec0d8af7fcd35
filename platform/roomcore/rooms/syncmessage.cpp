/*
 * Writes a sync message as one compact JSON object and reads such an object back from a frame.
 * Reading checks the fields one after another and stops at the first that does not fit, with a
 * reason for the caller. The message is filled only after the last check, so a failed read leaves
 * the caller's object as it was.
 */
#include "syncmessage.h"

#include "roomcore/jsonnumber.h"

#include <QJsonDocument>
#include <QJsonParseError>

QByteArray SyncMessage::toBytes() const
{
    QJsonObject object;
    object.insert(QStringLiteral("topic"), topic);
    object.insert(QStringLiteral("type"), type);
    object.insert(QStringLiteral("sender"), senderId);
    // A JSON number is held as a double here, which is exact for whole numbers only up to 2^53.
    object.insert(QStringLiteral("time"), double(timeMs));
    object.insert(QStringLiteral("body"), body);
    // A message without a session goes out without seq as well, since fromBytes refuses a seq that
    // stands alone.
    if (!session.isEmpty()) {
        object.insert(QStringLiteral("session"), session);
        object.insert(QStringLiteral("seq"), double(seq));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool SyncMessage::fromBytes(const QByteArray &bytes, SyncMessage *message, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON: ") + parseError.errorString());
    if (!document.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue topic = object.value(QStringLiteral("topic"));
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!topic.isString() || topic.toString().isEmpty())
        return fail(QStringLiteral("missing topic"));
    if (!type.isString() || type.toString().isEmpty())
        return fail(QStringLiteral("missing type"));
    const QJsonValue sender = object.value(QStringLiteral("sender"));
    // A missing sender is accepted and leaves senderId empty, but a JSON null is refused: it is
    // neither undefined nor a string.
    if (!sender.isUndefined() && !sender.isString())
        return fail(QStringLiteral("sender is not a string"));
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (!body.isUndefined() && !body.isObject())
        return fail(QStringLiteral("body is not an object"));
    const QJsonValue time = object.value(QStringLiteral("time"));
    qint64 timeMs = 0;
    QString reason;
    if (!time.isUndefined()
        && !JsonNumber::toInt64(time, 0, JsonNumber::kMaxExact, &timeMs, &reason))
        return fail(QStringLiteral("time is ") + reason);

    const QJsonValue session = object.value(QStringLiteral("session"));
    if (!session.isUndefined() && (!session.isString() || session.toString().isEmpty()))
        return fail(QStringLiteral("session is not a name"));
    const QJsonValue seq = object.value(QStringLiteral("seq"));
    if (session.isUndefined() && !seq.isUndefined())
        return fail(QStringLiteral("seq without a session"));
    // Stays 0 without a session; with one, the range starts at 1, so 0 never names a message.
    qint64 seqNumber = 0;
    if (!session.isUndefined()
        && !JsonNumber::toInt64(seq, 1, JsonNumber::kMaxExact, &seqNumber, &reason))
        return fail(QStringLiteral("seq is ") + reason);

    // With a null message the frame is only checked.
    if (message) {
        message->topic = topic.toString();
        message->type = type.toString();
        message->senderId = sender.toString();
        message->timeMs = timeMs;
        message->body = body.toObject();
        message->session = session.toString();
        message->seq = seqNumber;
    }
    return true;
}
