#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Brings the termination signals (SIGTERM, SIGINT, SIGHUP) to the main thread as a Qt
// signal, so that the program can end the way it ends when the user leaves.  The signal
// handler only writes the signal's number into a pipe; a socket notifier on the thread
// that made the bridge reads it and emits sigTerminationRequested.  One bridge at a time;
// its destruction puts the earlier handlers back.
class SignalBridge : public QObject
{
    Q_OBJECT
public:
    explicit SignalBridge(QObject *parent = nullptr);
    ~SignalBridge() override;

signals:
    void sigTerminationRequested(int signalNumber);

private:
    void onReadable();

    int m_readFd = -1;
    int m_writeFd = -1;
    bool m_installed = false;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};
