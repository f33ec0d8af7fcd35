#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QNetworkReply;

// The envelope of every class-server answer: {"code": 200, "data": {...}, "message": "..."}.
// Read here; what "data" holds is read by the caller's own parser.
class ClassServerReply
{
public:
    enum class Status {
        Ok, // code 200; data holds the "data" object (empty when absent or not an object)
        NetworkError, // the request failed: no answer, a time-out or an HTTP error
        Unreadable, // the body is not a JSON object, or its "code" is not a whole number
        Refused, // the server answered with another code
    };

    // Reads the body of a finished reply (it is consumed).
    static ClassServerReply read(QNetworkReply *reply);
    static ClassServerReply parse(const QByteArray &body);

    bool ok() const { return status == Status::Ok; }
    // A short English reason for a failure, for the log and the user.
    QString reason() const;

    Status status = Status::Unreadable;
    QByteArray body;
    int code = 0;
    QJsonObject data;
    // The server's "message", or why the body was unreadable, or the network error text.
    QString message;
    int networkError = 0;
};
