#pragma once

#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class MemberProcess;
struct mosquitto;

// Skips the test function where the broker program is not installed.
#define SKIP_WITHOUT_MOSQUITTO()                                                                   \
    if (ClassBroker::program().isEmpty())                                                          \
    QSKIP("mosquitto is not installed (Debian package mosquitto; scripts/setup.sh installs it)")

// A private mosquitto for one class, on a free port of 127.0.0.1, configured by
// scripts/class-broker.sh with the class's members.  Over TLS its certificate is made by
// scripts/class-broker-certs.sh, signed by a private CA of its own.
class ClassBroker
{
public:
    enum class Link { Plain, Tls };

    static const char *liveId() { return "10001"; }
    static QString teacherId() { return QStringLiteral("t-1001"); }
    // One of the class's staff: no member of the class, who may send the teacher notices.
    static QString staffId() { return QStringLiteral("a-3001"); }
    // user id -> credential of the class's members (the teacher first).
    static QString credentialOf(const QString &userId);

    explicit ClassBroker(Link link = Link::Plain);
    ~ClassBroker();

    // The broker program, or empty when it is not installed.
    static QString program();

    // Writes the configuration and starts the broker on a free port; false with the reason.
    bool start(QString *error);
    // A roomcore-member of this class in a process of its own, the teacher or a student by
    // its id, joined; null when it could not join (its log says why).
    std::unique_ptr<MemberProcess> join(const QString &userId, int timeoutMs = 10000) const;
    // The same on the given port, once.
    bool startOn(int port, QString *error);
    // Stops it the way a service is stopped (it saves what it keeps) and starts it again
    // on the same port.
    bool stop(QString *error);
    bool restart(QString *error);
    // Ends it at once (SIGKILL), the way a crash or a power cut does: it saves nothing and
    // sends no member's last will; what it had saved at its last stop comes back with it.
    bool kill(QString *error);
    // Stops it answering without closing a connection (SIGSTOP), as a hung server or a
    // network that drops everything would: the members notice only when their keep-alive
    // goes unanswered.  kill() and restart() bring it back.
    bool freeze(QString *error);

    int port() const { return m_port; }
    // The class's address; over TLS it names the broker's CA file.
    QString url() const;
    // The same address checked against another CA file; empty: the system's CA folder.
    QString urlWithCa(const QString &caFile) const;
    // Over TLS: the CA that signed the broker's certificate.
    QString caFile() const { return m_caFile; }
    // Makes a CA and a broker certificate into the folder; false with the reason.
    static bool makeCertificates(const QString &dir, QString *error);
    QString log() const;
    // How many times the broker has saved what it keeps (its log tells each).
    int saves() const;
    // Where it saves what it keeps: a copy put back before restart() brings it back from
    // that older save.
    QString savedStateFile() const;

    // Whether a frame published by hand is kept by the broker for later joiners.
    enum class Retain { No, Yes };

    // Publishes one frame as the given member with plain libmosquitto (MQTT 5, QoS 1)
    // and returns the broker's answer: 0 accepted, 135 not authorized, -1 no answer.  The
    // connection names itself clientId when one is given; with retain the broker keeps the
    // frame for whoever subscribes later.
    int publishAs(const QString &userId, const QByteArray &topic, const QByteArray &payload,
                  const QByteArray &clientId = QByteArray(), Retain retain = Retain::No);

    // Publishes count frames as the given member over one connection (MQTT 5, at the QoS
    // given), frame(i) giving the i-th topic and payload; returns how many the broker took
    // (at QoS 0: how many were written), -1 when it did not let the member in.  May run on
    // a thread of its own.
    using FrameMaker = std::function<QPair<QByteArray, QByteArray>(int)>;
    int publishManyAs(const QString &userId, int count, const FrameMaker &frame, int qos = 1) const;

    // Signs in as the given member with plain libmosquitto (MQTT 5) and returns the
    // broker's answer: 0 accepted, else the reason; -1 no answer.
    int signInAs(const QString &userId, const QString &credential) const;

private:
    // Until this broker, not another one that took the port meanwhile, lets its own
    // probe member in (a credential no other broker knows).
    bool waitUntilListening(int timeoutMs);
    bool writeMembers(QString *error);
    // libmosquitto over TLS when the broker speaks it.
    void secure(mosquitto *mosq) const;

    QString m_probeCredential;
    QTemporaryDir m_dir;
    Link m_link = Link::Plain;
    QString m_caFile;
    QString m_config;
    QProcess m_process;
    int m_port = 0;
};
