#pragma once

#include "roomcore/localclassapi.h"
#include "roomcore/localmaterialfolder.h"
#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

class LocalHttpReply;
class LocalHttpRequest;
class QTcpSocket;

// The embedded room's class server: a small HTTP server on 127.0.0.1 at a free port that
// the program reaches through its real network code, as it would reach a class server.
// It serves the class material (GET/HEAD "/classmaterial/<path>" from the material folder,
// with single byte ranges for media) and answers the requests the program sends to a
// class server (LocalClassApi), and GET "/uploads/<name>" serves an uploaded picture.  Every answer
// closes its connection.  Requests are read by LocalHttpRequest; one it refuses is answered with
// its status and logged.
class ROOMCORE_EXPORT LocalClassServer : public QObject
{
    Q_OBJECT
public:
    // Connections open at once; one more is closed as it comes, so that requests coming
    // in (each up to LocalHttpRequest's bounds) cannot take memory without end.
    static constexpr int kMaxConnections = 64;

    explicit LocalClassServer(const QString &materialFolder, QObject *parent = nullptr);
    ~LocalClassServer() override;

    // Listens on 127.0.0.1 at a port the system picks; false when that fails.
    bool start();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>", without a trailing "/"; empty while not listening.
    QString baseUrl() const;
    QString materialFolder() const { return m_material.root(); }
    // Where uploaded files are kept (see LocalClassApi); empty: uploads are refused.
    void setUploadFolder(const QString &folder) { m_api.setUploadFolder(folder); }
    // Who the room expects, for the class information it answers.
    void setRoom(const QString &teacherUserId, int studentTotal)
    {
        m_api.setRoom(teacherUserId, studentTotal);
    }
    // Whose question-page answers it takes (LocalClassApi::setAnswerCheck).
    void setAnswerCheck(LocalClassApi::AnswerCheck check)
    {
        m_api.setAnswerCheck(std::move(check));
    }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    LocalHttpReply answer(const LocalHttpRequest &request);
    static LocalHttpReply serveFile(const LocalHttpRequest &request,
                                    const LocalMaterialFolder &folder, const QString &relative);

    QTcpServer m_server;
    LocalMaterialFolder m_material;
    LocalClassApi m_api;
    QHash<QTcpSocket *, LocalHttpRequest *> m_requests;
};
