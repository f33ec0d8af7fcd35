/*
 * Runs a mosquitto process for a test and talks to it directly through libmosquitto. start() picks
 * a port, and startOn() writes the members, makes certificates for TLS, lets a script write the
 * configuration and hands over to restart(), which launches the process and waits until the probe
 * member can sign in. Everything after that relies on m_port, m_config and m_caFile as startOn()
 * left them. The publishing and sign-in methods each open a short connection of their own and
 * drive its network loop by hand, so their callbacks run on the calling thread.
 */
#include "classbroker.h"

#include "memberprocess.h"

#include "paths/testpaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QUuid>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <atomic>

#include <cerrno>
#include <csignal>

namespace {

// A member of every class broker, only for making sure the broker is this one.
const char kProbe[] = "broker-probe";

// Listening on port 0 lets the system choose a free port. The server closes on return so that
// mosquitto can take the port; another process may be quicker, which is why start() tries several
// ports.
int freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// What the callbacks report to the waiting loops. -1 means no answer yet; reason codes are 0 or
// above, so a loop waits while the value is below 0.
struct PublishResult
{
    std::atomic<int> connected { -1 };
    std::atomic<int> acked { -1 };
};

} // namespace

QString ClassBroker::credentialOf(const QString &userId)
{
    return userId + QStringLiteral("-cookie");
}

ClassBroker::ClassBroker(Link link)
    : m_link(link)
{ }

QString ClassBroker::url() const
{
    if (m_link == Link::Plain)
        return QStringLiteral("mqtt://127.0.0.1:%1").arg(m_port);
    return urlWithCa(m_caFile);
}

QString ClassBroker::urlWithCa(const QString &caFile) const
{
    const QString url = QStringLiteral("mqtts://127.0.0.1:%1").arg(m_port);
    return caFile.isEmpty() ? url : url + QStringLiteral("?cafile=") + caFile;
}

bool ClassBroker::makeCertificates(const QString &dir, QString *error)
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 { TestPaths::sourceDir() + QStringLiteral("/scripts/class-broker-certs.sh"),
                   QStringLiteral("--dir"), dir });
    // waitForFinished() is false both on a timeout and when bash could not be started. The exit
    // code has a meaning only after a normal exit, so the exit status is asked first.
    if (!script.waitForFinished(20000) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0) {
        *error = QStringLiteral("class-broker-certs.sh failed: ")
            + QString::fromUtf8(script.readAllStandardError());
        return false;
    }
    return true;
}

// Has to run before the connection is opened, since the TLS settings apply to the handshake. On a
// plain link it leaves the client as it is.
void ClassBroker::secure(mosquitto *mosq) const
{
    if (m_link == Link::Tls)
        mosquitto_tls_set(mosq, m_caFile.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr);
}

ClassBroker::~ClassBroker()
{
    // Ends the broker while m_dir, which holds its folder, still exists. A destructor has nobody
    // to give the reason to.
    QString ignored;
    stop(&ignored);
}

QString ClassBroker::program()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    // The sbin folders are often not in an ordinary user's PATH, so they are searched when PATH
    // gives nothing.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            QStringLiteral("mosquitto"),
            { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin") });
    return path;
}

bool ClassBroker::writeMembers(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    QFile file(m_dir.filePath(QStringLiteral("members")));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // One line for each member: role, id and credential, such as "student s-2001 s-2001-cookie".
    file.write(
        QStringLiteral("teacher %1 %2\n").arg(teacherId(), credentialOf(teacherId())).toUtf8());
    for (const char *student : { "s-2001", "s-2002", "s-2003", "s-2004", "s-2005", "s-2006" }) {
        const QString id = QString::fromLatin1(student);
        file.write(QStringLiteral("student %1 %2\n").arg(id, credentialOf(id)).toUtf8());
    }
    file.write(QStringLiteral("staff %1 %2\n").arg(staffId(), credentialOf(staffId())).toUtf8());
    // The probe's credential is the random one from startOn(), not one made by credentialOf(),
    // which would be the same in every class broker.
    file.write(
        QStringLiteral("student %1 %2\n").arg(QLatin1String(kProbe), m_probeCredential).toUtf8());
    return true;
}

bool ClassBroker::start(QString *error)
{
    // Five ports at most, a new one for each attempt. When all fail, error holds the reason of the
    // last attempt.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startOn(freePort(), error))
            return true;
    }
    return false;
}

bool ClassBroker::startOn(int port, QString *error)
{
    // The credential is made once for each object, so a further attempt or a later startOn() signs
    // in with the one already in the members file.
    if (m_probeCredential.isEmpty()) {
        m_probeCredential = QUuid::createUuid().toString(QUuid::Id128);
        if (!writeMembers(error))
            return false;
    }
    QStringList tls;
    if (m_link == Link::Tls) {
        const QString certificates = m_dir.filePath(QStringLiteral("certificates"));
        // Set after the script has succeeded, so certificates are made once and then reused on
        // another port, while a failed run leaves the path empty and is tried again.
        if (m_caFile.isEmpty()) {
            if (!makeCertificates(certificates, error))
                return false;
            m_caFile = certificates + QStringLiteral("/ca.pem");
        }
        tls = QStringList { QStringLiteral("--tls-cert"),
                            certificates + QStringLiteral("/server.pem"),
                            QStringLiteral("--tls-key"),
                            certificates + QStringLiteral("/server.key") };
    }
    // Set before restart(), because the probe sign-in connects to m_port.
    m_port = port;
    QProcess script;
    script.start(QStringLiteral("bash"),
                 QStringList { TestPaths::sourceDir() + QStringLiteral("/scripts/class-broker.sh"),
                               QStringLiteral("--dir"), m_dir.filePath(QStringLiteral("broker")),
                               QStringLiteral("--port"), QString::number(m_port),
                               QStringLiteral("--live-id"), QLatin1String(liveId()),
                               QStringLiteral("--members"),
                               m_dir.filePath(QStringLiteral("members")) }
                     + tls);
    if (!script.waitForFinished(20000) || script.exitCode() != 0) {
        *error = QStringLiteral("class-broker.sh failed: ")
            + QString::fromUtf8(script.readAllStandardError());
        return false;
    }
    // The script's standard output is taken as the path of the configuration; trimming drops the
    // line end. log() and savedStateFile() look for their files in the folder of this path.
    m_config = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    return restart(error);
}

std::unique_ptr<MemberProcess> ClassBroker::join(const QString &userId, int timeoutMs) const
{
    // The teacher joins with role 1, everybody else with role 0.
    auto member = std::make_unique<MemberProcess>(url(), userId, userId == teacherId() ? 1 : 0);
    if (!member->start(timeoutMs))
        return nullptr;
    return member;
}

// Also the last step of the first start. It reuses m_config and m_port, so the broker comes back
// with the same configuration and the members' addresses stay valid. It expects the former process
// to have ended, by stop() or kill().
bool ClassBroker::restart(QString *error)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), { QStringLiteral("-c"), m_config });
    // This tells only that the program was launched; it may still fail to get its port, so the
    // sign-in below decides.
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("mosquitto did not start: ") + m_process.errorString();
        return false;
    }
    if (!waitUntilListening(5000)) {
        *error = QStringLiteral("mosquitto is not listening on %1: %2").arg(m_port).arg(log());
        // Ended here so that a failed attempt leaves no process behind and m_process can be
        // started again on the next port.
        m_process.kill();
        m_process.waitForFinished(2000);
        return false;
    }
    return true;
}

// A broker that is not running counts as stopped. SIGTERM gives mosquitto the chance to save and
// close. One held by freeze() cannot handle the signal, so after 5 s it is killed and the result
// is false.
bool ClassBroker::stop(QString *error)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        *error = QStringLiteral("mosquitto did not stop");
        m_process.kill();
        m_process.waitForFinished(2000);
        return false;
    }
    return true;
}

bool ClassBroker::kill(QString *error)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    // SIGKILL also ends a process that SIGSTOP holds, so this works after freeze().
    m_process.kill();
    if (!m_process.waitForFinished(5000)) {
        *error = QStringLiteral("mosquitto did not end");
        return false;
    }
    return true;
}

bool ClassBroker::freeze(QString *error)
{
    if (m_process.state() == QProcess::NotRunning) {
        *error = QStringLiteral("mosquitto is not running");
        return false;
    }
    // The leading :: picks the system call; a plain kill would name the member function. QProcess
    // still sees the frozen process as running, so stop() and kill() act on it.
    if (::kill(pid_t(m_process.processId()), SIGSTOP) != 0) {
        *error = QStringLiteral("mosquitto could not be stopped: ") + qt_error_string(errno);
        return false;
    }
    return true;
}

// Repeats the probe sign-in until it is accepted, the process has ended or the time is up. The
// clock is read between attempts, so a slow last attempt can run past timeoutMs.
bool ClassBroker::waitUntilListening(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (signInAs(QLatin1String(kProbe), m_probeCredential) == 0)
            return true;
        // Notices at once a broker that could not listen and ended.
        m_process.waitForFinished(20);
    }
    return false;
}

// Makes one connection and returns the reason code of the broker's CONNACK, or -1 when none came.
// The callback writes to result through the pointer given to mosquitto_new(), so result has to
// outlive the client.
int ClassBroker::signInAs(const QString &userId, const QString &credential) const
{
    mosquitto_lib_init();
    PublishResult result;
    // Without a client id the library needs a clean session, hence true.
    mosquitto *mosq = mosquitto_new(nullptr, true, &result);
    // Set before connecting; with MQTT 5 the callback gets that version's reason codes.
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(mosq, userId.toUtf8().constData(), credential.toUtf8().constData());
    secure(mosq);
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *, void *object, int rc, int, const mosquitto_property *) {
            static_cast<PublishResult *>(object)->connected = rc;
        });
    // 127.0.0.1: refused at once when nothing listens.
    if (mosquitto_connect_bind_v5(mosq, "127.0.0.1", m_port, 10, nullptr, nullptr)
        == MOSQ_ERR_SUCCESS) {
        QElapsedTimer clock;
        clock.start();
        while (result.connected < 0 && clock.elapsed() < 2000) {
            // An error ends the wait early, for instance when the connection is closed; a code
            // that the callback has already stored is kept.
            if (mosquitto_loop(mosq, 50, 1) != MOSQ_ERR_SUCCESS)
                break;
        }
        mosquitto_disconnect(mosq);
        // One more turn of the loop, to let the disconnect go out before the client is destroyed.
        mosquitto_loop(mosq, 50, 1);
    }
    mosquitto_destroy(mosq);
    return result.connected;
}

QString ClassBroker::log() const
{
    QFile file(QFileInfo(m_config).dir().filePath(QStringLiteral("mosquitto.log")));
    // Empty when the log cannot be opened, so saves() then counts 0.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Connects, hands over all frames, then waits for them to leave. The counters are local and the
// object's members are just read, so a call shares no client with another one.
int ClassBroker::publishManyAs(const QString &userId, int count, const FrameMaker &frame,
                               int qos) const
{
    struct Many
    {
        std::atomic<int> connected { -1 };
        int acked = 0;
    } many;
    mosquitto_lib_init();
    mosquitto *mosq = mosquitto_new(nullptr, true, &many);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(mosq, userId.toUtf8().constData(),
                              credentialOf(userId).toUtf8().constData());
    secure(mosq);
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *, void *object, int rc, int, const mosquitto_property *) {
            static_cast<Many *>(object)->connected = rc;
        });
    mosquitto_publish_v5_callback_set(
        mosq, [](mosquitto *, void *object, int, int rc, const mosquitto_property *) {
            // Refused frames are not counted. If 100 frames are written at QoS 1 and 3 are
            // refused, acked stops at 97; the wait below ends 10 s after the last accepted one,
            // and 97 is returned.
            if (rc == 0)
                ++static_cast<Many *>(object)->acked;
        });
    int answer = -1;
    if (mosquitto_connect_bind_v5(mosq, "127.0.0.1", m_port, 60, nullptr, nullptr)
        == MOSQ_ERR_SUCCESS) {
        QElapsedTimer clock;
        clock.start();
        while (many.connected < 0 && clock.elapsed() < 5000)
            mosquitto_loop(mosq, 50, 1);
        if (many.connected == 0) {
            int written = 0;
            // mosquitto_publish_v5() may queue a frame rather than send it, so written counts the
            // frames the library accepted.
            for (int i = 0; i < count; ++i) {
                const QPair<QByteArray, QByteArray> one = frame(i);
                if (mosquitto_publish_v5(mosq, nullptr, one.first.constData(), one.second.size(),
                                         one.second.constData(), qos, false, nullptr)
                    == MOSQ_ERR_SUCCESS)
                    ++written;
                // Acknowledgements in, and what waits out, as it goes.
                if (i % 64 == 63)
                    mosquitto_loop(mosq, 0, 1);
            }
            // Until every frame is out (and acknowledged), or nothing moves for 10 s.
            int last = -1;
            clock.restart();
            // At QoS 0 the broker acknowledges nothing, so the wait there is for the library to
            // have nothing left to write.
            while (clock.elapsed() < 10000
                   && (qos > 0 ? many.acked < written : mosquitto_want_write(mosq))) {
                mosquitto_loop(mosq, 50, 1);
                // Each new acknowledgement restarts the 10 s, so a long but steady run is not cut
                // off.
                if (many.acked != last) {
                    last = many.acked;
                    clock.restart();
                }
            }
            answer = qos > 0 ? many.acked : written;
        }
        mosquitto_disconnect(mosq);
        mosquitto_loop(mosq, 50, 1);
    }
    mosquitto_destroy(mosq);
    return answer;
}

// Sends at QoS 1 because the broker then answers with a PUBACK, whose reason code becomes the
// result. -1 covers a failed connection, a refused sign-in and a missing answer alike.
int ClassBroker::publishAs(const QString &userId, const QByteArray &topic,
                           const QByteArray &payload, const QByteArray &clientId, Retain retain)
{
    mosquitto_lib_init();
    PublishResult result;
    // An id already in use makes the broker close the older connection, as MQTT demands; with none
    // given the library makes one up.
    mosquitto *mosq
        = mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), true, &result);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(mosq, userId.toUtf8().constData(),
                              credentialOf(userId).toUtf8().constData());
    secure(mosq);
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *, void *object, int rc, int, const mosquitto_property *) {
            static_cast<PublishResult *>(object)->connected = rc;
        });
    mosquitto_publish_v5_callback_set(
        mosq, [](mosquitto *, void *object, int, int rc, const mosquitto_property *) {
            static_cast<PublishResult *>(object)->acked = rc;
        });
    int answer = -1;
    if (mosquitto_connect_bind_v5(mosq, "127.0.0.1", m_port, 10, nullptr, nullptr)
        == MOSQ_ERR_SUCCESS) {
        QElapsedTimer clock;
        clock.start();
        while (result.connected < 0 && clock.elapsed() < 5000)
            mosquitto_loop(mosq, 50, 1);
        if (result.connected == 0) {
            mosquitto_publish_v5(mosq, nullptr, topic.constData(), payload.size(),
                                 payload.constData(), 1, retain == Retain::Yes, nullptr);
            // The clock is not restarted, so signing in and waiting for the answer share the same
            // 5 s.
            while (result.acked < 0 && clock.elapsed() < 5000)
                mosquitto_loop(mosq, 50, 1);
            answer = result.acked;
        }
        mosquitto_disconnect(mosq);
        mosquitto_loop(mosq, 50, 1);
    }
    mosquitto_destroy(mosq);
    return answer;
}

int ClassBroker::saves() const
{
    // Counts the message in the log's text as it stands at this moment, so a save still under way
    // may be missing.
    return log().count(QLatin1String("Saving in-memory database"));
}

QString ClassBroker::savedStateFile() const
{
    // Relative to the configuration's folder, so it has a meaning once startOn() has set m_config.
    return QFileInfo(m_config).dir().filePath(QStringLiteral("data/mosquitto.db"));
}
