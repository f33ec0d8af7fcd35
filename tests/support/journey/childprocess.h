#pragma once

#include <QProcess>

// A program a journey starts (the X server, the class's programs): it ends with the
// journey's test program even when that one cannot end it itself (an abort, a fatal
// signal, a failed sanitizer check), so that no X server or client outlives a journey.
// It is sent SIGTERM when the test program's thread that started it ends.
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(QObject *parent = nullptr);

protected:
    void setupChildProcess() override;

private:
    qint64 m_parentPid = 0;
};
