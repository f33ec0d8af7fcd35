#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A loopback HTTP/1.1 server for tests of media players and of requests with bodies:
// serves byte contents with ranges ("Range: bytes=a-b" gives 206), answers any method,
// and records every request with its method, path (query included), headers and body.
class MediaHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit MediaHttpServer(QObject *parent = nullptr);

    bool start();
    // "http://127.0.0.1:<port><path>"
    QString url(const QString &path) const;
    void serve(const QString &path, const QByteArray &body,
               const QByteArray &contentType = QByteArrayLiteral("application/octet-stream"),
               int status = 200);

    QList<Request> requests() const { return m_requests; }
    // The requests whose path (query included) starts with the prefix.
    QList<Request> requests(const QString &pathPrefix) const;

signals:
    void sigRequested(const QString &path);

private:
    struct Route
    {
        QByteArray body;
        QByteArray contentType;
        int status = 200;
    };

    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QList<Request> m_requests;
};
