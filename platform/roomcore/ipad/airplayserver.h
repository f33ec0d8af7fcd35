#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// The iPad mirroring receiver.  The mirroring protocol, its discovery and its decoding are
// not available here, so this one is a stand-in of our own: it listens on a TCP port of
// every interface for one mirroring device at a time, which opens the link with one line,
//   "MIRROR <width>x<height> <device id> <device name>\n"
// (the device's screen in pixels, 16..4096 each way; an id without spaces; a name of up to
// 64 characters), and keeps the link open while it mirrors.  While it does, the receiver
// makes the device's screen itself, a test pattern of that size (colour bars and a bar that
// moves), ten frames a second.  A link that does not greet well within 5 s is closed, and
// so is a second device while one mirrors.
class ROOMCORE_EXPORT AirPlayServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 7000;
    // Whether an iPad's own mirroring can reach this receiver: it cannot, as this one is
    // not advertised on the network and speaks only the greeting below.
    static constexpr bool kTakesRealDevices = false;

    struct Greeting
    {
        QSize screen;
        QString deviceId;
        QString deviceName;
    };

    // 0: a port the system picks (serverPort() tells which).
    explicit AirPlayServer(quint16 port = kDefaultPort, QObject *parent = nullptr);
    ~AirPlayServer() override;

    bool startAirplayServer();
    void stopAirplayServer();
    quint16 serverPort() const;

    // The one place a device's greeting is read: false with the reason for anything else.
    static bool parseGreeting(const QByteArray &line, Greeting *greeting, QString *error);

signals:
    void sigConnected(const QString &deviceName, const QString &deviceId);
    void sigDisconnected(const QString &deviceName, const QString &deviceId);
    // The frame lives until the next one is made or the device goes; receivers copy it.
    void sigOnVideoFrame(QImage *frame);

private:
    void onNewConnection();
    void onReadyRead();
    void onDeviceGone();
    void makeFrame();

    quint16 m_port = kDefaultPort;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_device;
    bool m_mirroring = false;
    Greeting m_greeting;
    QTimer m_frames;
    QTimer m_greetingTimer;
    quint64 m_frameNumber = 0;
    QImage m_frame;
};
