#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

// One answer of the embedded room's class server, written out as an HTTP/1.1 response
// that closes its connection.
class ROOMCORE_EXPORT LocalHttpReply
{
public:
    // A plain status with a short text body.
    static LocalHttpReply status(int code, const QByteArray &text = QByteArray());
    // The class server's envelope {"code": code, "data": data, "message": message}; the
    // HTTP status is 200 whatever the code, as a class server answers a refusal.
    static LocalHttpReply envelope(int code, const QJsonObject &data = QJsonObject(),
                                   const QString &message = QString());

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append(qMakePair(name, value));
    }
    // The status line, the headers and (unless headOnly) the body.
    QByteArray toBytes(bool headOnly) const;

    int statusCode = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides type, length and connection
};
