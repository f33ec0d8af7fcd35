#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.0 server on 127.0.0.1 for tests: a request for a path answers the body set
// for it, a status of its own, or holds the reply half sent until release().  A route is
// the request target ("/p?a=1") or, when no route has the whole target, its path ("/p").
// Every request is kept with its method, target and body.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit LocalHttpServer(QObject *parent = nullptr);

    bool start();
    bool isListening() const { return m_server.isListening(); }
    // "http://127.0.0.1:<port><path>"
    QString url(const QString &path) const;

    void serve(const QString &path, const QByteArray &body, int status = 200,
               const QByteArray &contentType = "application/octet-stream");
    // Adds a header line ("Name: value") to the answers of a route set with serve().
    void addHeader(const QString &path, const QByteArray &name, const QByteArray &value);
    // Sends the headers and the first `bytes` of the body, then waits for release().
    void holdAfter(const QString &path, qint64 bytes);
    // Accepts the request and never answers it.
    void neverAnswer(const QString &path);
    void release();
    // Hangs up every connection from the server's side.
    void closeAll();
    // Requests of that target, or of that path whatever the query.
    int requests(const QString &path) const { return m_requests.value(path); }

    struct Request
    {
        QByteArray method;
        QString target; // path and query as sent, still percent-encoded
        QString path;
        QByteArray query; // as sent, without "?"
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };
    QList<Request> received() const { return m_received; }
    // Requests whose path is that path, oldest first.
    QList<Request> received(const QString &path) const;
    void clearReceived() { m_received.clear(); }
    // Connections neither side has closed yet.
    int openConnections() const { return m_open; }

signals:
    void sigRequested(const QString &path);

private:
    struct Route
    {
        QByteArray body;
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        qint64 holdAfter = -1;
        bool silent = false;
        QByteArray extraHeaders; // whole lines, each ending with CR LF
    };
    struct Held
    {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
    QList<Held> m_held;
    QList<Request> m_received;
    int m_open = 0;
};
