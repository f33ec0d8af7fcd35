/*
 * Runs a roomcore-member program and talks to it in JSON, one object to a line. Commands go to its
 * standard input, and readLines() collects its answers and events in m_lines, which grows for the
 * life of the object. waitFor() searches those lines with a Match and reads more until one fits;
 * run(), dump() and waitForEvent() are built on it. The process has to be launched before a
 * command is sent.
 */
#include "memberprocess.h"

#include "classbroker.h"
#include "paths/patience.h"
#include "paths/testpaths.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcessEnvironment>

#include <cstdio>

MemberProcess::MemberProcess(const QString &url, const QString &userId, int role,
                             const QString &credential)
    : m_url(url)
    , m_userId(userId)
    , m_role(role)
    , m_credential(credential.isEmpty() ? ClassBroker::credentialOf(userId) : credential)
{ }

MemberProcess::~MemberProcess()
{
    kill();
}

bool MemberProcess::start(int timeoutMs)
{
    // A member that did not launch is not waited for.
    return launch() && waitForEvent(QStringLiteral("joined"), timeoutMs);
}

bool MemberProcess::launch()
{
    // The member's log is kept, and goes with the test's.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Starts from the test's own environment, because setProcessEnvironment() replaces the child's
    // as a whole. The credential travels here and not among the arguments.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVIN_COOKIES"), m_credential);
    m_process.setProcessEnvironment(environment);
    QStringList arguments { QStringLiteral("--url"),     m_url,
                            QStringLiteral("--live-id"), QLatin1String(ClassBroker::liveId()),
                            QStringLiteral("--user"),    m_userId,
                            QStringLiteral("--role"),    QString::number(m_role),
                            QStringLiteral("--teacher"), ClassBroker::teacherId() };
    if (!m_roomFile.isEmpty())
        arguments << QStringLiteral("--room") << m_roomFile;
    m_process.start(TestPaths::binaryDir() + QStringLiteral("/bin/roomcore-member"), arguments);
    return m_process.waitForStarted(5000);
}

// Takes in what the process has written so far, without waiting. The log is passed on to the
// test's stderr and also kept for log().
void MemberProcess::readLines()
{
    const QByteArray logged = m_process.readAllStandardError();
    if (!logged.isEmpty()) {
        std::fwrite(logged.constData(), 1, size_t(logged.size()), stderr);
        m_log += logged;
    }
    m_buffer += m_process.readAllStandardOutput();
    int end = 0;
    // Only whole lines are parsed. After {"a":1}, a line end and {"b" the first object is stored,
    // and {"b" stays in m_buffer until its rest arrives. Lines that are not JSON objects are
    // dropped.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QJsonDocument document = QJsonDocument::fromJson(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
        if (document.isObject())
            m_lines.append(document.object());
    }
}

// Returns the first fitting line, counting those read before the call, so an event that came early
// is still found. An empty object means that time ran out or the process ended.
QJsonObject MemberProcess::waitFor(const Match &match, int timeoutMs)
{
    QDeadlineTimer deadline(patientMs(timeoutMs));
    int checked = 0;
    for (;;) {
        readLines();
        // checked keeps its place between rounds, so each line is matched once in a call.
        for (; checked < m_lines.size(); ++checked) {
            if (match(m_lines.at(checked)))
                return m_lines.at(checked);
        }
        // Asked after reading and matching, so output already waiting is looked at even when the
        // time is up.
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        // At least 1 ms, as the deadline may pass between the check and this line.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

bool MemberProcess::waitForEvent(const QString &event, int timeoutMs)
{
    return !waitFor(MemberProcess::event(event), timeoutMs).isEmpty();
}

bool MemberProcess::run(const QJsonObject &command, int timeoutMs)
{
    // Answers are told apart by the command's number, counted from 1: the third command waits for
    // "done" or "error" with n 3 and passes over a late answer with n 2.
    const int number = ++m_commands;
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    const QJsonObject answer = waitFor(
        [number](const QJsonObject &line) {
            const QString event = line.value(QStringLiteral("event")).toString();
            return (event == QLatin1String("done") || event == QLatin1String("error"))
                && line.value(QStringLiteral("n")).toInt() == number;
        },
        timeoutMs);
    // On a timeout answer is empty, its event is an empty string, and the result is false.
    return answer.value(QStringLiteral("event")).toString() == QLatin1String("done");
}

QJsonObject MemberProcess::dump()
{
    // Marks where the new lines begin, so a state from an earlier dump is not taken for this one.
    const int before = m_lines.size();
    if (!run({ { QStringLiteral("dump"), true } }))
        return {};
    for (int i = before; i < m_lines.size(); ++i) {
        QJsonObject line = m_lines.at(i);
        if (line.value(QStringLiteral("event")).toString() == QLatin1String("state")) {
            // Leaves the state's own fields, without the marker of the line.
            line.remove(QStringLiteral("event"));
            return line;
        }
    }
    return {};
}

// Counts the lines collected so far and reads none itself, so a wait or run() has to have fetched
// them first.
int MemberProcess::count(const Match &match) const
{
    int n = 0;
    for (const QJsonObject &line : m_lines)
        n += match(line) ? 1 : 0;
    return n;
}

QString MemberProcess::log()
{
    readLines();
    return QString::fromUtf8(m_log);
}

bool MemberProcess::waitForExit(int timeoutMs)
{
    // The state is asked first because waitForFinished() returns false for a process that has
    // already ended.
    const bool ended
        = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    // Fetches the last output, which stays readable after the process has ended.
    readLines();
    return ended;
}

void MemberProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Asks the member to end by SIGTERM, so it can still close down by itself; it may be running yet
// if the 5 s were not enough.
void MemberProcess::terminate()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    m_process.waitForFinished(5000);
}

MemberProcess::Match MemberProcess::message(const QString &topic, const QString &type)
{
    // The strings are captured by value, so the matcher can outlive the arguments.
    return [topic, type](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type;
    };
}

MemberProcess::Match MemberProcess::event(const QString &name, const QString &userId)
{
    return [name, userId](const QJsonObject &line) {
        return line.value(QStringLiteral("event")).toString() == name
            && (userId.isEmpty() || line.value(QStringLiteral("userId")).toString() == userId);
    };
}

MemberProcess::Match MemberProcess::chatMessage(const QString &text)
{
    // Fits lines of type "message", whose text lies in the body's "content"; chatLine() reads
    // "text" and accepts any type.
    return [text](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("chat")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("message")
            && line.value(QStringLiteral("body"))
                   .toObject()
                   .value(QStringLiteral("content"))
                   .toString()
            == text;
    };
}

MemberProcess::Match MemberProcess::chatLine(const QString &text)
{
    return [text](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("chat")
            && line.value(QStringLiteral("body"))
                   .toObject()
                   .value(QStringLiteral("text"))
                   .toString()
            == text;
    };
}
