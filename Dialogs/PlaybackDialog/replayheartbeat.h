#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkReply;
class QTimer;

// The viewer's progress, told to the class server every 15 s while a replay player
// lives (whatever the video is doing): POST <base>/app/student/heartbeat?liveId=<id>
// with {"client":"PC","ext":[{"data":{"position":s,"videoIndex":i,"videoUrl":u},
// "type":"REPLAY"}],"isLive":false}.  The reply only matters when it is a JSON object
// whose "code" is not 200, which is logged.
class ReplayHeartbeat : public QObject
{
    Q_OBJECT
public:
    struct Progress
    {
        QString videoUrl;
        int videoIndex = 0;
        int positionSeconds = 0;
    };
    using ProgressSource = std::function<Progress()>;

    static constexpr int kIntervalMs = 15000;

    // Starts beating at once; each beat asks the source where the viewer is.
    ReplayHeartbeat(ProgressSource source, QObject *parent);

    static QString path(qint64 liveId);
    static QByteArray body(const Progress &progress);
    // The server's answer: true when it asks for a warning (a JSON object whose "code"
    // is not 200); replies that are no JSON object are ignored.
    static bool isRefusal(const QByteArray &reply);

    void onHeartbeatTimer();
    void sendHeartbeat(const Progress &progress);
    static void onHeartbeatReply(QNetworkReply *reply);

private:
    ProgressSource m_source;
    // The beat's clock, a child of the heartbeat.
    QTimer *m_timer = nullptr;
};
