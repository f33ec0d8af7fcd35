#pragma once

#include "roomcore/localclassapi.h"
#include "roomcore/localmaterialfolder.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QList>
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
//
// Other programs and users of the machine, and web pages, reach 127.0.0.1 too: once a request's
// head is in, it is answered only when its "Host" is this server's, its "Origin" (if any) is
// this server's and it carries this run's key (LocalClassAccess).  The class's members carry
// the member key instead (memberKey(), which the teacher's program hands to the class), and
// it opens only what a member's program asks of the teacher's server: the material (GET and
// HEAD, not of the requests LocalClassApi answers), the question pages' answers (POST
// "/h5/question/answer") and the contest page's state and answers (GET "/h5/contest/state",
// POST "/h5/contest/answer").  A
// request that carries either key may come from a local page ("Origin: null"): only the
// program adds a key, and only to its own pages' requests.  An uploaded picture, whose name
// nobody can guess, is served without a key.  Anything else is refused with 403 before any
// of its body is taken.  Uploads are bounded in number and size for the run, and their
// bodies go to a file in the upload folder as they come (removed when the upload fails).
class ROOMCORE_EXPORT LocalClassServer : public QObject
{
    Q_OBJECT
public:
    // The program's own connections (their head carried the key) open at once; a request
    // beyond them is answered 503, so that requests coming in (each up to LocalHttpRequest's
    // bounds) cannot take memory without end.
    static constexpr int kMaxConnections = 64;
    // Requests for an uploaded picture without the key (the other members' programs on the
    // machine, or anyone): a bound of their own, so that they take none of the places above.
    static constexpr int kMaxPictureConnections = 16;
    // Requests with the member key (the other members' programs): a bound of their own too.
    static constexpr int kMaxMemberConnections = 64;
    // Connections whose request head is not in yet, whoever holds them (every peer is this
    // machine, 127.0.0.1: its address tells no one apart).  A new one closes the oldest when
    // kMaxWaitingConnections wait, or when kMaxIdleWaitingConnections wait and the oldest has
    // waited kWaitingGraceMs; but first what the oldest sent is read, and the program, which
    // sends its head at once, is then no longer waiting.  A stream of new connections thus
    // does not push out the program's before its head is read, and idle ones do not keep it
    // out.
    static constexpr int kMaxWaitingConnections = 64;
    static constexpr int kMaxIdleWaitingConnections = 16;
    static constexpr int kWaitingGraceMs = 1000;
    // The time a request head has to come in, and the time a body of the program's own
    // request may stall (other requests take no body).
    static constexpr int kHeadMs = 10000;
    static constexpr int kBodyStallMs = 20000;
    // A member's request has this long from its head to its whole body, however its bytes
    // come (its body is small): trickled bytes do not hold a member's place.  A picture's
    // request keeps the time its head had.
    static constexpr int kMemberBodyMs = 5000;
    // A file is sent as the connection takes it: at most this much of it waits in the
    // socket at a time.  A reader other than the program's own that takes nothing for
    // kBodyStallMs is closed.
    static constexpr qint64 kMaxHeldReplyBytes = 256 * 1024;
    // The uploads of a run: how many, and their bytes together (those on their way count
    // with the length they announce).
    static constexpr int kMaxUploads = 100;
    static constexpr qint64 kMaxUploadBytes = 256 * 1024 * 1024;

    explicit LocalClassServer(const QString &materialFolder, QObject *parent = nullptr);
    ~LocalClassServer() override;

    // Listens on 127.0.0.1 at a port the system picks; false when that fails.
    bool start();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>", without a trailing "/"; empty while not listening.
    QString baseUrl() const;
    QString materialFolder() const { return m_material.root(); }
    // The key the class's members carry to this server (random for the run, kept in memory
    // only): the teacher's program hands it to the class, never to a log or a file.
    QByteArray memberKey() const { return m_memberKey; }
    // Where uploaded files are kept (see LocalClassApi); empty: uploads are refused.
    void setUploadFolder(const QString &folder)
    {
        m_uploadFolder = folder;
        m_api.setUploadFolder(folder);
    }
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
    struct Connection;
    // Who a request's head shows it comes from.
    enum class Caller {
        Stranger, // refused
        Picture, // an uploaded picture asked for without a key
        Member, // the member key, on a route members use
        Own, // this run's key
    };

    void onNewConnection();
    // Closes waiting connections, the oldest first, until a new one may wait.
    void makeRoomToWait();
    void onReadyRead(QTcpSocket *socket);
    void onGone(QTcpSocket *socket);
    void onBytesWritten(QTcpSocket *socket);
    // Writes more of the answer's file while the socket holds less than kMaxHeldReplyBytes;
    // closes the connection once all is written.
    void sendMore(QTcpSocket *socket, Connection *connection);
    // The head of a connection's request is in: who sent it, and where its body goes.
    void checkHead(QTcpSocket *socket, Connection *connection);
    // Why a request is refused (empty: it is not), and who sent it.
    QString refusalOf(const LocalHttpRequest &request, Caller *caller) const;
    void takeUpload(Connection *connection);
    LocalHttpReply answer(const LocalHttpRequest &request);
    static LocalHttpReply serveFile(const LocalHttpRequest &request,
                                    const LocalMaterialFolder &folder, const QString &relative);

    QTcpServer m_server;
    LocalMaterialFolder m_material;
    LocalClassApi m_api;
    QByteArray m_key; // this run's; never logged nor written out
    QByteArray m_memberKey; // the class's members'; the same
    QString m_uploadFolder;
    QHash<QTcpSocket *, Connection *> m_connections;
    QList<QTcpSocket *> m_waiting; // head not in yet, the oldest first
    int m_ownConnections = 0;
    int m_pictureConnections = 0;
    int m_memberConnections = 0;
    int m_closedWaiting = 0;
    int m_uploads = 0; // stored or on their way
    qint64 m_uploadBytes = 0;
};
