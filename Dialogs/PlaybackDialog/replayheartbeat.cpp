/*
 * Reports the viewer's progress on a repeating timer: each timeout asks the source for a Progress,
 * body() turns it into JSON, and sendHeartbeat() posts it to the address that path() completes.
 * The server base and the room are read again for each beat. A failed beat is not repeated; the
 * next timeout sends a new one.
 */
#include "Dialogs/PlaybackDialog/replayheartbeat.h"

#include "app/Global/globalconstants.h"

#include "roomcore/configmanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <glog/logging.h>

namespace {

// The test setting "replayHeartbeatMs" shortens the beat; anything but a positive whole
// number keeps the 15 s.
int heartbeatIntervalMs()
{
    return ConfigManager::getTestConfigMs(QStringLiteral("replayHeartbeatMs"),
                                          ReplayHeartbeat::kIntervalMs);
}

} // namespace

ReplayHeartbeat::ReplayHeartbeat(ProgressSource source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_timer(new QTimer(this))
{
    // The setting is read once here, so a later change does not reach a running timer.
    m_timer->setInterval(heartbeatIntervalMs());
    connect(m_timer, &QTimer::timeout, this, &ReplayHeartbeat::onHeartbeatTimer);
    // The first beat goes out one full interval later, not during construction.
    m_timer->start();
}

QString ReplayHeartbeat::path(qint64 liveId)
{
    return replayHeartbeatPath.arg(liveId);
}

QByteArray ReplayHeartbeat::body(const Progress &progress)
{
    const QJsonObject data { { QStringLiteral("videoUrl"), progress.videoUrl },
                             { QStringLiteral("videoIndex"), progress.videoIndex },
                             { QStringLiteral("position"), progress.positionSeconds } };
    const QJsonObject ext { { QStringLiteral("type"), QStringLiteral("REPLAY") },
                            { QStringLiteral("data"), data } };
    const QJsonObject root { { QStringLiteral("client"), QStringLiteral("PC") },
                             { QStringLiteral("isLive"), false },
                             { QStringLiteral("ext"), QJsonArray { ext } } };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool ReplayHeartbeat::isRefusal(const QByteArray &reply)
{
    QJsonParseError parseError;
    // An empty reply or an HTML page fails to parse and so does not count as a refusal.
    const QJsonDocument document = QJsonDocument::fromJson(reply, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonValue code = document.object().value(QStringLiteral("code"));
    // {"code":200} gives false; {"code":500}, {"code":"200"} and {} all give true, since a missing
    // or non-numeric code counts as a refusal.
    return !(code.isDouble() && code.toDouble() == 200.0);
}

void ReplayHeartbeat::onHeartbeatTimer()
{
    // Calling an empty std::function would throw, so without a source the beat carries an empty
    // URL and zeros.
    sendHeartbeat(m_source ? m_source() : Progress());
}

void ReplayHeartbeat::sendHeartbeat(const Progress &progress)
{
    ConfigManager *config = ConfigManager::instance();
    const auto room = config->getRoomInfo();
    // Without a room the beat still goes out, with live id 0.
    const QUrl url(config->getBaseServerUrl() + path(room ? room->liveId : 0));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The handler is static, so a late reply needs no living heartbeat.
    ZRNetworkManager::instance()->post(request, body(progress), &ReplayHeartbeat::onHeartbeatReply);
}

void ReplayHeartbeat::onHeartbeatReply(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    // Reading consumes the reply, so the text is kept for both the check and the log.
    const QByteArray text = reply->readAll();
    if (isRefusal(text))
        LOG(WARNING) << "heartbeat error:" << text.toStdString();
}
