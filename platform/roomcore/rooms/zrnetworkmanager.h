#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QList>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// HTTP to the class servers.  Every request carries the session cookies; a body goes as
// "application/json" unless the request names its own type.  The callback runs once, on
// the main thread, with the finished reply (error set on failure); the manager deletes
// the reply later, so the callback must not keep it.  Requests still in flight when the
// application quits are cancelled, without their callbacks, while the access manager
// and its HTTP thread are still running.
class ROOMCORE_EXPORT ZRNetworkManager : public RoomManagerBase
{
    Q_OBJECT
public:
    using ReplyCallback = std::function<void(QNetworkReply *reply)>;

    static ZRNetworkManager *instance();

    void setCookies(const QString &cookies);
    void get(const QNetworkRequest &request, ReplyCallback callback);
    void post(const QNetworkRequest &request, const QByteArray &body, ReplyCallback callback);

    // Cancels and deletes every request still in flight; their callbacks are not called.
    void abortAll();

    void resetState() override;

signals:
    // A request failed because the network could not be reached.
    void sigNetworkDisconnected();

private:
    ZRNetworkManager();
    ~ZRNetworkManager() override;
    enum class Verb { Get, Post };
    void send(Verb verb, QNetworkRequest request, const QByteArray &body, ReplyCallback callback);
    QNetworkAccessManager *accessManager();

    // The transfer time-out of a request that sets none of its own.
    static constexpr int kDefaultTimeoutMs = 15000;

    QByteArray m_cookies;
    QPointer<QNetworkAccessManager> m_own;
    QList<QPointer<QNetworkReply>> m_inFlight;
};
