/*
 * Builds the server's answers and writes them out as HTTP bytes. A reply starts as a plain status
 * or as a JSON envelope, may be given more headers, and is turned into bytes last. The envelope's
 * code lives in its JSON, apart from the HTTP status.
 */
#include "localhttpreply.h"

#include <QJsonDocument>

namespace {

// A code without an entry still gets a phrase: 507 gives "Error".
QByteArray reasonPhrase(int code)
{
    switch (code) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return code < 400 ? "OK" : "Error";
    }
}

} // namespace

LocalHttpReply LocalHttpReply::status(int code, const QByteArray &text)
{
    LocalHttpReply reply;
    reply.statusCode = code;
    reply.body = text.isEmpty() ? reasonPhrase(code) : text;
    return reply;
}

// Empty data is left out of the envelope altogether. An empty message becomes "success" only for
// code 200; with another code it stays empty.
LocalHttpReply LocalHttpReply::envelope(int code, const QJsonObject &data, const QString &message)
{
    QJsonObject root { { QStringLiteral("code"), code } };
    if (!data.isEmpty())
        root.insert(QStringLiteral("data"), data);
    root.insert(QStringLiteral("message"),
                message.isEmpty() && code == 200 ? QStringLiteral("success") : message);
    LocalHttpReply reply;
    reply.statusCode = 200;
    reply.contentType = "application/json";
    reply.body = QJsonDocument(root).toJson(QJsonDocument::Compact);
    return reply;
}

// The length is announced even when the body is left out, as a HEAD answer needs. With a file set,
// body is ignored and the sender must write exactly fileLength bytes after these.
QByteArray LocalHttpReply::toBytes(bool headOnly) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(statusCode) + ' ' + reasonPhrase(statusCode)
        + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(file ? fileLength : body.size())
        + "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    for (const auto &header : headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    if (!headOnly && !file)
        out += body;
    return out;
}
