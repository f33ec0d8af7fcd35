#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// HTTP to the class servers.  Every request carries the session cookies; a body goes as
// "application/json" unless the request names its own type.  The callback runs once, on
// the main thread, with the finished reply (error set on failure); the manager deletes
// the reply later, so the callback must not keep it.
class ROOMCORE_EXPORT ZRNetworkManager : public RoomManagerBase
{
    Q_OBJECT
public:
    using ReplyCallback = std::function<void(QNetworkReply *reply)>;

    static ZRNetworkManager *instance();

    void setCookies(const QString &cookies);
    void get(const QNetworkRequest &request, ReplyCallback callback);
    void post(const QNetworkRequest &request, const QByteArray &body, ReplyCallback callback);

    // Applies to requests that set no transfer time-out of their own.
    void setDefaultTimeoutMs(int timeoutMs);
    // Replaces the access manager (not owned); null goes back to the built-in one.
    void setAccessManager(QNetworkAccessManager *manager);

    void resetState() override;

signals:
    // A request failed because the network could not be reached.
    void sigNetworkDisconnected();

private:
    ZRNetworkManager();
    enum class Verb { Get, Post };
    void send(Verb verb, QNetworkRequest request, const QByteArray &body, ReplyCallback callback);
    QNetworkAccessManager *accessManager();

    QByteArray m_cookies;
    int m_defaultTimeoutMs = 15000;
    QPointer<QNetworkAccessManager> m_own;
    QPointer<QNetworkAccessManager> m_custom;
};
