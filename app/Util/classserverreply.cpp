/*
 * Turns a class-server reply into a status, a code, a data object and a message. read deals with
 * transport failures itself and passes the body of a successful request to parse, which checks the
 * JSON, then the code, and only then takes the data. reason words the failure from the fields set
 * on the way.
 */
#include "app/Util/classserverreply.h"

#include "roomcore/jsonnumber.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>

#include <limits>

ClassServerReply ClassServerReply::read(QNetworkReply *reply)
{
    // Read before the error check, so that the body of an HTTP error answer is kept as well.
    const QByteArray body = reply ? reply->readAll() : QByteArray();
    if (!reply || reply->error() != QNetworkReply::NoError) {
        ClassServerReply out;
        out.status = Status::NetworkError;
        out.body = body;
        out.networkError = reply ? int(reply->error()) : int(QNetworkReply::UnknownNetworkError);
        out.message = reply ? reply->errorString() : QStringLiteral("no reply");
        return out;
    }
    return parse(body);
}

ClassServerReply ClassServerReply::parse(const QByteArray &body)
{
    // The status starts as Unreadable, so the early returns below need to set only the message.
    ClassServerReply out;
    out.body = body;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        out.message = error.errorString();
        return out;
    }
    if (!document.isObject()) {
        out.message = QStringLiteral("not a JSON object");
        return out;
    }
    const QJsonObject root = document.object();
    QString why;
    if (!JsonNumber::toInt(root.value(QStringLiteral("code")), std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max(), &out.code, &why)) {
        out.message = QStringLiteral("code: ") + why;
        return out;
    }
    // A body with code 403 and message "no access" becomes Refused, and reason() gives "refused
    // with code 403: no access".
    if (out.code != 200) {
        out.status = Status::Refused;
        out.message = root.value(QStringLiteral("message")).toString();
        return out;
    }
    out.status = Status::Ok;
    out.data = root.value(QStringLiteral("data")).toObject();
    return out;
}

QString ClassServerReply::reason() const
{
    switch (status) {
    case Status::Ok:
        return QString();
    case Status::NetworkError:
        return QStringLiteral("network error %1: %2").arg(networkError).arg(message);
    case Status::Unreadable:
        return QStringLiteral("unreadable answer: ") + message;
    case Status::Refused:
        return message.isEmpty()
            ? QStringLiteral("refused with code %1").arg(code)
            : QStringLiteral("refused with code %1: %2").arg(code).arg(message);
    }
    // Reached only for a status outside the enum, since each named one has returned above.
    return QString();
}
