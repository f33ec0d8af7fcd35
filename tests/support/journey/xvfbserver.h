#pragma once

#include "childprocess.h"

#include <QProcess>
#include <QSize>
#include <QString>

// A private X server for one journey: Xvfb on a display number it picks itself
// (-displayfd, so parallel journeys never race for one), one screen of the given size at
// 24 bits and 96 dpi, with GLX for Mesa's software GL, listening on no TCP port.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts the server and waits until it names its display; false with the reason.
    bool start(const QSize &screen, QString *error);
    void stop();

    // ":<n>", empty before start.
    QString displayName() const { return m_displayName; }
    QSize screenSize() const { return m_screen; }

private:
    ChildProcess m_process;
    QString m_displayName;
    QSize m_screen;
};
