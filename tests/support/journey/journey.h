#pragma once

#include "classclient.h"
#include "screendriver.h"
#include "xvfbserver.h"

#include <QImage>
#include <QPair>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class ClassBroker;
class MemberProcess;

// The fixture of one journey file: a private X server, a private broker, a watching
// member and the class's programs, started once (initTestCase) and shared by the steps
// (the test functions, in order).  Everything it started ends with it.  A journey file
// holds one through JourneyCase (journeycase.h), which also starts the usual pair and skips
// the steps after a failed one.
//
// The road into the class is ClassroomEntry's; buttons are found with ImageProbe in
// captures (ScreenDriver) and pressed through ScreenDriver; the watcher is a MemberProcess
// (tests/platform/roomcore/broker/memberprocess.h: waitFor, count).  Logs are read with
// ClassClient::hasLogged inside waitUntil (the glog files are written out every 2 s).
//
// A step keeps the captures it took (capture(), keep()) as PNG files in
// <build>/journeys/<name>/<step>/, numbered in order; when it fails, the whole screen is
// added and the folder is printed, with the clients' folders (their logs).  The steps
// after a failed one are skipped.
class Journey
{
public:
    // The screen is wide enough for a teacher and a student side by side.
    static constexpr int kScreenWidth = 2600;
    static constexpr int kScreenHeight = 1100;

    explicit Journey(const QString &name);
    ~Journey();
    Journey(const Journey &) = delete;
    Journey &operator=(const Journey &) = delete;

    // Set-up; each false with the reason in error().
    bool startDisplay(const QSize &screen = QSize(kScreenWidth, kScreenHeight));
    bool startBroker();
    // A headless member (roomcore-member) that hears everything said in the class.
    bool startWatcher(const QString &userId = QStringLiteral("s-2003"));
    // Another headless member, a student who sits in the class (the programs seat it as it
    // joins), reading its roster from the room description when one is given; joined, or
    // null with the reason in error().  The journey owns it.
    MemberProcess *startMember(const QString &userId, const QString &roomFile = QString());
    // Starts the program for the client; null on failure.  The journey owns it.  Every
    // client of the journey is in a class that started when the journey did.
    ClassClient *startClient(const ClientSpec &given);
    // Ends the client's program as the controlling program would and starts it again for
    // the same user, who keeps the settings of the run before; false (with error()) when it
    // did not end in time or did not start.
    bool restartClient(ClassClient *client);
    // Kills the client's program (SIGKILL: it says no goodbye, the broker sends its last
    // will) and starts it again for the same user with the settings of the run before;
    // false (with error()) when it did not start.
    bool killAndRestartClient(ClassClient *client);
    QString error() const { return m_error; }

    ScreenDriver &screen() { return m_screen; }
    MemberProcess *watcher() const { return m_watcher.get(); }
    // The class's broker, for a journey that takes it down (ClassBroker::kill) and brings
    // it back on the same port (ClassBroker::restart); null before startBroker.
    ClassBroker *broker() const { return m_broker.get(); }
    QString brokerUrl() const;
    // <build>/journeys/<name>
    QString folder() const { return m_folder; }

    // Steps.  beginStep is false when an earlier step failed (skip this one).
    bool beginStep(const QString &step);
    void endStep(bool failed);

    // A capture of the window, kept for the step under the label; null when the window is
    // gone.
    QImage capture(const TopWindow &window, const QString &label);
    void keep(const QString &label, const QImage &image);

    // Polls the condition every pollMs until it holds (true) or timeoutMs have passed
    // (false).  Each wait names what it waits for in the journey's own terms.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs = 100);

    // Captures the window every pollMs until a capture shows what is asked (true) or
    // timeoutMs have passed (false); the last capture is kept for the step under the
    // label either way, and handed back in last when asked.
    bool waitForPicture(const TopWindow &window, const QString &label,
                        const std::function<bool(const QImage &)> &shows, int timeoutMs,
                        int pollMs = 100, QImage *last = nullptr);

    // The client's window that matches, as soon as it is shown (invalid after timeoutMs).
    TopWindow waitForWindow(const ClassClient &client,
                            const std::function<bool(const TopWindow &)> &which, int timeoutMs);

    // The windows on the screen, top first, for a failure's message.
    QString describeWindows() const;

    // A student's program offers focus mode when the machine stays busy (as a test machine
    // running many tests is), in a dialog modal over the classroom that would take every
    // later click: each offer is closed with Escape, as a user who wants to go on would.
    // Looked for every second while the journey waits, and when asked; true when one was
    // closed.
    bool closeFocusOffers();

private:
    void fail(const QString &reason);

    QString m_name;
    QString m_folder;
    QTimer m_offers;
    QString m_error;
    XvfbServer m_xvfb;
    ScreenDriver m_screen;
    std::unique_ptr<ClassBroker> m_broker;
    std::unique_ptr<MemberProcess> m_watcher;
    std::vector<std::unique_ptr<MemberProcess>> m_members;
    std::vector<std::unique_ptr<ClassClient>> m_clients;
    qint64 m_classStartMs = 0; // set when the journey is made
    QString m_step;
    bool m_failedBefore = false;
    QVector<QPair<QString, QImage>> m_captures;
};
