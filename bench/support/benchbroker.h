#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <cstdio>

// A private class broker for the benchmarks that go through one: mosquitto on a free port of
// 127.0.0.1, configured by class-broker.sh (copied beside the benchmark program), its members
// signing in with credential(userId).  Stopped when it goes.
class BenchBroker
{
public:
    static QString credential(const QString &userId) { return userId + QStringLiteral("-cookie"); }

    ~BenchBroker()
    {
        m_mosquitto.terminate();
        m_mosquitto.waitForFinished(5000);
    }

    // Starts it for the class's members ("teacher" or "student", user id); false with the
    // reason on standard error, naming the benchmark.
    bool start(const char *bench, const char *liveId,
               const QVector<QPair<QString, QString>> &members)
    {
        QString program = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                                     { QStringLiteral("/usr/sbin") });
        if (program.isEmpty()) {
            std::fprintf(stderr, "%s: mosquitto is not installed (scripts/setup.sh)\n", bench);
            return false;
        }
        QFile list(m_dir.filePath(QStringLiteral("members")));
        if (!list.open(QIODevice::WriteOnly))
            return false;
        for (const auto &member : members)
            list.write(QStringLiteral("%1 %2 %3\n")
                           .arg(member.first, member.second, credential(member.second))
                           .toUtf8());
        list.close();
        {
            QTcpServer probe;
            m_port = probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
        }
        QProcess script;
        script.start(QStringLiteral("bash"),
                     { QCoreApplication::applicationDirPath() + QStringLiteral("/class-broker.sh"),
                       QStringLiteral("--dir"), m_dir.filePath(QStringLiteral("broker")),
                       QStringLiteral("--port"), QString::number(m_port),
                       QStringLiteral("--live-id"), QLatin1String(liveId),
                       QStringLiteral("--members"), list.fileName() });
        script.waitForFinished(20000);
        m_mosquitto.start(
            program,
            { QStringLiteral("-c"), QString::fromUtf8(script.readAllStandardOutput()).trimmed() });
        if (!m_mosquitto.waitForStarted(5000)) {
            std::fprintf(stderr, "%s: the broker did not start\n", bench);
            return false;
        }
        QThread::msleep(300);
        return true;
    }

    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_mosquitto;
    int m_port = 0;
};
