#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVector>

#include <functional>

// One roomcore-member in a process of its own; its JSON lines are collected as they come.
class MemberProcess
{
public:
    using Match = std::function<bool(const QJsonObject &line)>;

    // The member signs in with its credential of ClassBroker unless one is given.
    MemberProcess(const QString &url, const QString &userId, int role,
                  const QString &credential = QString());
    ~MemberProcess();

    // The class's room description the member reads its roster from (roomcore-member
    // --room); set before starting.  Without one it knows only the teacher's id.
    void setRoomFile(const QString &path) { m_roomFile = path; }

    // Starts the member and waits until it has joined the class (a joiner reads all the
    // class kept before it is joined).
    bool start(int timeoutMs = 10000);
    // Starts it without waiting.
    bool launch();
    // Runs one command (see roomcore-member) and waits for its "done"; false on an error.
    bool run(const QJsonObject &command, int timeoutMs = 10000);
    // Waits until a line matches (lines seen already count); the first match.
    QJsonObject waitFor(const Match &match, int timeoutMs = 10000);
    bool waitForEvent(const QString &event, int timeoutMs = 10000);
    // The member's state after all it heard ({"members","stage","room"}).
    QJsonObject dump();
    int count(const Match &match) const;
    QVector<QJsonObject> lines() const { return m_lines; }
    // What the member has logged so far (it also goes to the test's own log).
    QString log();
    // Waits until the member's program has ended; false when it still runs.
    bool waitForExit(int timeoutMs = 10000);
    QString userId() const { return m_userId; }
    qint64 processId() const { return m_process.processId(); }

    void kill();
    void terminate();

    static Match message(const QString &topic, const QString &type);
    static Match event(const QString &name, const QString &userId = QString());
    // A chat message with the text.
    static Match chatLine(const QString &text);
    // A message of the class's chat (ChatManager's "message") with the text, as the
    // program sends it.
    static Match chatMessage(const QString &text);

private:
    void readLines();

    QProcess m_process;
    QString m_url;
    QString m_userId;
    int m_role = 0;
    QString m_credential;
    QString m_roomFile;
    QByteArray m_buffer;
    QByteArray m_log;
    QVector<QJsonObject> m_lines;
    int m_commands = 0;
};
