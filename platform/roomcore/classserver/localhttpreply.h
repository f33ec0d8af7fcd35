#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <memory>

class QIODevice;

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
    // The status line, the headers and (unless headOnly) the body; a file's part is not
    // among them (its sender writes it as the connection takes it).
    QByteArray toBytes(bool headOnly) const;

    int statusCode = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    // Instead of body: fileLength bytes of an open file, from where it stands.
    std::shared_ptr<QIODevice> file;
    qint64 fileLength = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // besides type, length and connection
};
