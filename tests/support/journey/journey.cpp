/*
 * Sets up the stage a journey plays on and keeps the evidence of its steps. The broker has to run
 * before the watcher, members and clients start, as they are given its url; a set-up call that
 * fails leaves its reason in m_error. The waits for pictures and windows go through waitUntil,
 * which handles events and so lets the m_offers timer close focus offers meanwhile. Captures
 * gather in m_captures until endStep writes them out, and one failed step makes beginStep refuse
 * the later ones.
 */
#include "journey.h"

#include "platform/roomcore/broker/classbroker.h"
#include "platform/roomcore/broker/memberprocess.h"
#include "paths/patience.h"
#include "paths/testpaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QStringList>
#include <QThread>

#include <cstdio>

Journey::Journey(const QString &name)
    : m_name(name)
    , m_folder(TestPaths::binaryDir() + QStringLiteral("/journeys/") + name)
    , m_classStartMs(QDateTime::currentMSecsSinceEpoch())
{
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    // Only the interval is set here; startClient starts the timer with the first client whose role
    // is not 1.
    m_offers.setInterval(1000);
    QObject::connect(&m_offers, &QTimer::timeout, [this] { closeFocusOffers(); });
    // An offer that came up a moment ago would take the input meant for the classroom.
    m_screen.setBeforeInput([this] {
        if (m_offers.isActive())
            closeFocusOffers();
    });
}

Journey::~Journey()
{
    // The programs first, the way the controlling program ends them (their logs are
    // written out), then the class's member, the broker and the display.
    for (auto &client : m_clients)
        client->terminate(10000);
    // Pointers handed out by startClient and startMember end here. The display outlives this body:
    // m_screen and m_xvfb are destroyed as members afterwards, m_screen first because it is
    // declared later.
    m_clients.clear();
    m_members.clear();
    m_watcher.reset();
    m_broker.reset();
}

void Journey::fail(const QString &reason)
{
    m_error = reason;
}

bool Journey::startDisplay(const QSize &screen)
{
    QString error;
    if (!m_xvfb.start(screen, &error) || !m_screen.open(m_xvfb.displayName(), &error)) {
        fail(error);
        return false;
    }
    return true;
}

bool Journey::startBroker()
{
    if (ClassBroker::program().isEmpty()) {
        fail(QStringLiteral("mosquitto is not installed (scripts/setup.sh installs it)"));
        return false;
    }
    m_broker = std::make_unique<ClassBroker>();
    QString error;
    if (!m_broker->start(&error)) {
        fail(error);
        return false;
    }
    return true;
}

QString Journey::brokerUrl() const
{
    return m_broker ? m_broker->url() : QString();
}

bool Journey::startWatcher(const QString &userId)
{
    m_watcher = std::make_unique<MemberProcess>(brokerUrl(), userId, 0);
    if (!m_watcher->start()) {
        fail(QStringLiteral("the watching member %1 did not join: %2")
                 .arg(userId, m_watcher->log()));
        return false;
    }
    return true;
}

MemberProcess *Journey::startMember(const QString &userId, const QString &roomFile)
{
    // Held locally until it has joined, so a failed member is destroyed on return. The pointer
    // handed back stays good as m_members grows, because the vector moves the unique_ptr and not
    // the member.
    auto member = std::make_unique<MemberProcess>(brokerUrl(), userId, 0);
    member->setRoomFile(roomFile);
    if (!member->start()) {
        fail(QStringLiteral("the member %1 did not join: %2").arg(userId, member->log()));
        return nullptr;
    }
    m_members.push_back(std::move(member));
    return m_members.back().get();
}

namespace {

QString classProgram()
{
    return TestPaths::binaryDir() + QStringLiteral("/bin/TarvinClass");
}

} // namespace

// The ClassClient object stays and only its program is replaced, so pointers to it remain valid. A
// TopWindow found before belongs to the ended program and has to be looked up again.
bool Journey::restartClient(ClassClient *client)
{
    // As long as the programs get at the end of a journey.
    if (!client->terminate(10000)) {
        fail(QStringLiteral("%1 did not end").arg(client->name()));
        return false;
    }
    QString error;
    if (!client->start(classProgram(), m_xvfb.displayName(), brokerUrl(), &error,
                       ClassClient::Start::KeepSettings)) {
        fail(error);
        return false;
    }
    return true;
}

bool Journey::killAndRestartClient(ClassClient *client)
{
    client->kill();
    if (client->isRunning()) {
        fail(QStringLiteral("%1 did not end when killed").arg(client->name()));
        return false;
    }
    QString error;
    if (!client->start(classProgram(), m_xvfb.displayName(), brokerUrl(), &error,
                       ClassClient::Start::KeepSettings)) {
        fail(error);
        return false;
    }
    return true;
}

ClassClient *Journey::startClient(const ClientSpec &given)
{
    const QString program = classProgram();
    // One class, one start: a client that comes later counts from the same moment.
    ClientSpec spec = given;
    if (spec.classStartMs == 0)
        spec.classStartMs = m_classStartMs;
    // In a journey named handup, role 1 gets the folder handup/teacher, and another role with the
    // user id s-2001 gets handup/s-2001; equal ids would share a folder.
    auto client = std::make_unique<ClassClient>(
        spec,
        m_folder + QStringLiteral("/")
            + (spec.role == 1 ? QStringLiteral("teacher") : spec.userId));
    QString error;
    if (!client->start(program, m_xvfb.displayName(), brokerUrl(), &error)) {
        fail(error);
        return nullptr;
    }
    m_clients.push_back(std::move(client));
    // Starting a running QTimer begins its interval anew, so a further student leaves it alone.
    if (spec.role != 1 && !m_offers.isActive())
        m_offers.start();
    return m_clients.back().get();
}

bool Journey::closeFocusOffers()
{
    // The offer's window is titled as the offer ("focus mode").
    static const QString kFocusOfferTitle = QStringLiteral("专注模式");
    if (!m_screen.isOpen())
        return false;
    bool closed = false;
    // Whoever had the keyboard has it again once the offers are closed.
    const unsigned long focused = m_screen.focusedWindow();
    for (const auto &client : m_clients) {
        for (const TopWindow &window : m_screen.windowsOf(client->pid())) {
            if (window.title != kFocusOfferTitle)
                continue;
            std::printf("journey: %s's program offered focus mode; closed with Escape\n",
                        qPrintable(client->spec().userId));
            std::fflush(stdout);
            m_screen.focus(window.id);
            m_screen.pressKey(QStringLiteral("Escape"));
            closed = true;
        }
    }
    // The focus is given back only after something was closed, and only to a window that still
    // exists: it may have been the offer itself, gone after Escape.
    if (closed && focused != 0 && m_screen.window(focused).isValid())
        m_screen.focus(focused);
    return closed;
}

// The step is recorded even when the answer is false. Captures kept since the last endStep,
// outside a step, are dropped here.
bool Journey::beginStep(const QString &step)
{
    m_step = step;
    m_captures.clear();
    return !m_failedBefore;
}

void Journey::endStep(bool failed)
{
    if (m_step.isEmpty())
        return;
    // Every step's captures stay for whoever looks at the journey; a failed one's are
    // named in the test's output, with the whole screen as it was.
    const QString kept = m_folder + QStringLiteral("/") + m_step;
    QDir().mkpath(kept);
    for (int i = 0; i < m_captures.size(); ++i) {
        // The label becomes part of the file name: a first capture labelled "teacher, tab bar" is
        // saved as "01-teacher, tab bar.png". A slash in it would name a folder that is not made.
        m_captures.at(i).second.save(QStringLiteral("%1/%2-%3.png")
                                         .arg(kept)
                                         .arg(i + 1, 2, 10, QLatin1Char('0'))
                                         .arg(m_captures.at(i).first));
    }
    if (failed) {
        // Nothing sets this back, so the remaining steps are refused for the life of the journey.
        m_failedBefore = true;
        m_screen.captureScreen().save(kept + QStringLiteral("/screen.png"));
        std::fprintf(stderr, "journey %s: step %s failed; its %d captures are in %s\n",
                     qPrintable(m_name), qPrintable(m_step), int(m_captures.size()),
                     qPrintable(kept));
        for (const auto &client : m_clients)
            std::fprintf(stderr, "journey %s: the %s's logs are in %s\n", qPrintable(m_name),
                         qPrintable(client->name()), qPrintable(client->folder()));
    }
    m_captures.clear();
    m_step.clear();
}

QImage Journey::capture(const TopWindow &window, const QString &label)
{
    const QImage image = m_screen.capture(window.id);
    keep(label, image);
    return image;
}

void Journey::keep(const QString &label, const QImage &image)
{
    if (!image.isNull())
        m_captures.append({ label, image });
}

// The condition is tried before the deadline is looked at, so it runs at least once, even with no
// time left, and once more after the last sleep.
bool Journey::waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs)
{
    const QDeadlineTimer deadline(patientMs(timeoutMs));
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        // A QTimer fires only when events are handled: without this call focus offers would stay
        // open while a step waits.
        QCoreApplication::processEvents();
        // The sleep is cut to the time left: with a poll of 100 ms and 30 ms left it is 30 ms, and
        // never less than 1 ms.
        QThread::msleep(ulong(qMin<qint64>(pollMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

bool Journey::waitForPicture(const TopWindow &window, const QString &label,
                             const std::function<bool(const QImage &)> &shows, int timeoutMs,
                             int pollMs, QImage *last)
{
    QImage picture;
    const bool shown = waitUntil(
        [&] {
            // After the wait, picture holds the last try, matching or not. A null one counts as
            // not shown and is not kept, yet is still handed back in last.
            picture = m_screen.capture(window.id);
            return !picture.isNull() && shows(picture);
        },
        timeoutMs, pollMs);
    keep(label, picture);
    if (last)
        *last = picture;
    return shown;
}

TopWindow Journey::waitForWindow(const ClassClient &client,
                                 const std::function<bool(const TopWindow &)> &which, int timeoutMs)
{
    TopWindow found;
    waitUntil(
        [&] {
            for (const TopWindow &window : m_screen.windowsOf(client.pid())) {
                if (which(window)) {
                    found = window;
                    return true;
                }
            }
            // An ended program will show no window, so the wait stops early. waitUntil then
            // returns true without a match, which is why its result is ignored and found alone
            // tells the outcome.
            return !client.isRunning();
        },
        timeoutMs);
    return found;
}

QString Journey::describeWindows() const
{
    QStringList lines;
    const QVector<TopWindow> windows = m_screen.topWindows();
    // topWindows lists the lowest window first, so walking it backwards puts the top one first.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        lines << QStringLiteral("\"%1\" of %2 at %3,%4 %5x%6 depth %7")
                     .arg(it->title)
                     .arg(it->pid)
                     .arg(it->geometry.x())
                     .arg(it->geometry.y())
                     .arg(it->geometry.width())
                     .arg(it->geometry.height())
                     .arg(it->depth);
    }
    return lines.isEmpty() ? QStringLiteral("no windows") : lines.join(QStringLiteral("; "));
}
