#include "zrnetworkmanager.h"

#include "roomcore/localclassaccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <utility>

ZRNetworkManager *ZRNetworkManager::instance()
{
    static ZRNetworkManager manager;
    return &manager;
}

ZRNetworkManager::ZRNetworkManager() = default;

ZRNetworkManager::~ZRNetworkManager()
{
    abortAll();
}

void ZRNetworkManager::setCookies(const QString &cookies)
{
    journal("setCookies"); // the value is a credential: never recorded or logged
    QByteArray clean;
    clean.reserve(cookies.size());
    bool dropped = false;
    for (const char c : cookies.toUtf8()) {
        // Control characters would let the value break out of its header line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            dropped = true;
            continue;
        }
        clean.append(c);
    }
    if (dropped)
        qWarning() << "cookies held control characters; they were removed";
    m_cookies = clean;
}

void ZRNetworkManager::get(const QNetworkRequest &request, ReplyCallback callback)
{
    journal("get", [&] { return request.url().toString(); });
    send(Verb::Get, request, QByteArray(), std::move(callback));
}

void ZRNetworkManager::post(const QNetworkRequest &request, const QByteArray &body,
                            ReplyCallback callback)
{
    const auto url = [&] {
        return request.url().toString();
    };
    journal("post", url, body);
    send(Verb::Post, request, body, std::move(callback));
}

void ZRNetworkManager::abortAll()
{
    const QList<QPointer<QNetworkReply>> replies = std::exchange(m_inFlight, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (!reply) // its access manager went first, and took it along
            continue;
        disconnect(reply, nullptr, this, nullptr);
        // Aborting tells the HTTP thread to drop the connection and the objects it keeps
        // for the request; a reply merely deleted with its access manager at exit would
        // leave them behind when that thread stops first.
        reply->abort();
        delete reply;
    }
}

void ZRNetworkManager::resetState()
{
    m_cookies.clear();
}

QNetworkAccessManager *ZRNetworkManager::accessManager()
{
    if (!m_own) // owned by the application so that it goes before the event loop does
        m_own = new QNetworkAccessManager(QCoreApplication::instance());
    return m_own;
}

void ZRNetworkManager::send(Verb verb, QNetworkRequest request, const QByteArray &body,
                            ReplyCallback callback)
{
    if (QThread::currentThread() != thread()) {
        // The access manager and the callbacks belong to the main thread.
        QMetaObject::invokeMethod(
            this, [=]() { send(verb, request, body, callback); }, Qt::QueuedConnection);
        return;
    }
    if (!m_cookies.isEmpty())
        request.setRawHeader("Cookie", m_cookies);
    LocalClassAccess::sign(&request); // the embedded room's server answers only its own
    if (verb == Verb::Post && request.header(QNetworkRequest::ContentTypeHeader).isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(kDefaultTimeoutMs);

    // The access manager belongs to the application and stops with it; what is still
    // asked for then is cancelled first.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ZRNetworkManager::abortAll,
                Qt::UniqueConnection);

    QNetworkAccessManager *manager = accessManager();
    QNetworkReply *reply = verb == Verb::Get ? manager->get(request) : manager->post(request, body);
    m_inFlight.removeAll(QPointer<QNetworkReply>()); // gone with the access manager
    m_inFlight.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, callback]() {
        m_inFlight.removeAll(reply);
        const QNetworkReply::NetworkError error = reply->error();
        if (error != QNetworkReply::NoError) {
            qWarning().noquote() << "request failed:" << reply->url().toString(QUrl::RemoveQuery)
                                 << reply->errorString();
            // Errors below 100 are those of the connection itself (refused, timed out, ...).
            if (error < QNetworkReply::ContentAccessDenied
                && error != QNetworkReply::OperationCanceledError)
                emit sigNetworkDisconnected();
        }
        if (callback)
            callback(reply);
        reply->deleteLater();
    });
}
