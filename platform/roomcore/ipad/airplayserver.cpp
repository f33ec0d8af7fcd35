/*
 * Listens for one mirroring device at a time, reads its greeting line and then sends out generated
 * frames until the link ends. onNewConnection() takes the device and starts the greeting timer,
 * onReadyRead() turns a good greeting into the mirroring state, and the frame timer drives
 * makeFrame(). m_device tells whether the place is taken, m_mirroring whether the greeting was
 * accepted. A refused greeting aborts the socket, whose disconnected signal leads to
 * onDeviceGone(), where the state is cleared.
 */
#include "airplayserver.h"

#include "roomcore/rtctestpattern.h"

#include <QDebug>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

constexpr int kGreetingMs = 5000;
constexpr int kFrameMs = 100;
constexpr int kMaxGreetingBytes = 256;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;
constexpr int kMaxNameLength = 64;

} // namespace

AirPlayServer::AirPlayServer(quint16 port, QObject *parent)
    : QObject(parent)
    , m_port(port)
{
    connect(&m_server, &QTcpServer::newConnection, this, &AirPlayServer::onNewConnection);
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, &AirPlayServer::makeFrame);
    m_greetingTimer.setSingleShot(true);
    m_greetingTimer.setInterval(kGreetingMs);
    connect(&m_greetingTimer, &QTimer::timeout, this, [this] {
        if (m_device && !m_mirroring) {
            qWarning() << "airplay: a device did not greet in time";
            m_device->abort();
        }
    });
}

AirPlayServer::~AirPlayServer()
{
    stopAirplayServer();
}

bool AirPlayServer::startAirplayServer()
{
    if (m_server.isListening())
        return true;
    if (!m_server.listen(QHostAddress::Any, m_port)) {
        qWarning().noquote() << "airplay: cannot listen on port" << m_port << ":"
                             << m_server.errorString();
        return false;
    }
    qInfo() << "airplay: receiving on port" << m_server.serverPort();
    return true;
}

void AirPlayServer::stopAirplayServer()
{
    m_server.close();
    m_frames.stop();
    m_greetingTimer.stop();
    if (m_device) {
        QTcpSocket *device = m_device;
        // The pointer is cleared and the signals are cut before abort(), so onDeviceGone() does
        // not run and a stop emits no sigDisconnected.
        m_device = nullptr;
        device->disconnect(this);
        device->abort();
        device->deleteLater();
    }
    m_mirroring = false;
}

quint16 AirPlayServer::serverPort() const
{
    return m_server.serverPort();
}

bool AirPlayServer::parseGreeting(const QByteArray &line, Greeting *greeting, QString *error)
{
    // For example, "MIRROR 1024x768 pad-1 Desk two" gives 1024x768, the id "pad-1" and the name
    // "Desk two": the id cannot hold a space, the name can.
    static const QRegularExpression form(
        QStringLiteral("^MIRROR (\\d{1,5})x(\\d{1,5}) ([A-Za-z0-9._:-]{1,64}) (\\S.*)$"));
    const QString text = QString::fromUtf8(line).trimmed();
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        *error = QStringLiteral("not a greeting");
        return false;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    // The pattern admits up to five digits, so 8x600 and 5000x600 both match and are refused here.
    if (width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide) {
        *error = QStringLiteral("screen %1x%2 out of range").arg(width).arg(height);
        return false;
    }
    const QString name = match.captured(4);
    if (name.size() > kMaxNameLength) {
        *error = QStringLiteral("device name too long");
        return false;
    }
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control) {
            *error = QStringLiteral("control character in the device name");
            return false;
        }
    }
    // Written after the last check, so a refused line leaves greeting untouched.
    greeting->screen = QSize(width, height);
    greeting->deviceId = match.captured(3);
    greeting->deviceName = name;
    return true;
}

void AirPlayServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The place is taken from the moment of connecting, so a device that has not greeted yet
        // also keeps others out, until the greeting timer ends its link.
        if (m_device) {
            qWarning() << "airplay: a second device refused while one is linked";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_device = socket;
        connect(socket, &QTcpSocket::readyRead, this, &AirPlayServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &AirPlayServer::onDeviceGone);
        m_greetingTimer.start();
    }
}

void AirPlayServer::onReadyRead()
{
    if (!m_device)
        return;
    if (m_mirroring) {
        // Reading and dropping the data keeps the socket's buffer from growing.
        m_device->readAll(); // nothing more is read from a mirroring device
        return;
    }
    if (!m_device->canReadLine()) {
        // An unfinished line may just be waiting for its rest; beyond 256 bytes without a line end
        // it is refused.
        if (m_device->bytesAvailable() > kMaxGreetingBytes) {
            qWarning() << "airplay: a greeting too long refused";
            m_device->abort();
        }
        return;
    }
    const QByteArray line = m_device->readLine(kMaxGreetingBytes + 1);
    Greeting greeting;
    QString error;
    if (!parseGreeting(line, &greeting, &error)) {
        qWarning().noquote() << "airplay: a device refused:" << error;
        m_device->abort();
        return;
    }
    m_greetingTimer.stop();
    m_greeting = greeting;
    m_mirroring = true;
    m_frameNumber = 0;
    qInfo().noquote() << "airplay: device" << greeting.deviceName << "mirrors";
    emit sigConnected(greeting.deviceName, greeting.deviceId);
    // The first frame goes out at once, after sigConnected; the timer alone would bring it 100 ms
    // later.
    makeFrame();
    m_frames.start();
}

void AirPlayServer::onDeviceGone()
{
    QTcpSocket *device = m_device;
    m_device = nullptr;
    m_frames.stop();
    m_greetingTimer.stop();
    // Deletion is deferred because this runs inside the socket's own signal.
    if (device)
        device->deleteLater();
    // A device whose greeting was not accepted was never announced by sigConnected, so its loss is
    // not announced either.
    if (!m_mirroring)
        return;
    m_mirroring = false;
    qInfo().noquote() << "airplay: device" << m_greeting.deviceName << "gone";
    emit sigDisconnected(m_greeting.deviceName, m_greeting.deviceId);
}

void AirPlayServer::makeFrame()
{
    m_frame = rtcTestPattern(QString(), m_frameNumber++, m_greeting.screen);
    emit sigOnVideoFrame(&m_frame);
}
