// The client's web view in a real web engine: the bridge to page scripts and back, the
// first-load watchdog, recovery from a crashed render process, what local pages may reach,
// the role tag of the user agent and drops from outside.

#include "BaseWidgets/dwebengineview.h"

#include "BaseWidgets/dwebdialog.h"
#include "BaseWidgets/dwebnavigationfilter.h"
#include "BaseWidgets/dwebpagepolicy.h"

#include "http/localhttpserver.h"
#include "logging/gloglines.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <glog/logging.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

// An upper limit: the waits return as soon as their condition holds, so the full time passes only
// when something fails.
constexpr int kLoadWaitMs = 30000;
// The first-load period of the watchdog test's views.
constexpr int kWatchdogMs = 6000;

// What a page script calls and what it hears back.
class EchoBridge : public QObject
{
    Q_OBJECT
public:
    // What the page sent, in the order it arrived, for the test to compare.
    QStringList calls;

public slots:
    // A public slot, because the web channel offers a registered object's public slots and signals
    // to the page.
    void ping(const QString &text)
    {
        calls << text;
        // The answer goes back as a signal, which the page connects to: "hello" comes back as
        // "hello!".
        emit sigPong(text + QStringLiteral("!"));
    }

signals:
    void sigPong(const QString &text);
};

// Every page of the default profile gets the web-channel script, as the client's bridges
// arrange it.
void installChannelScript()
{
    // The script is a resource of Qt's own web channel module.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QWebEngineScript script;
    script.setSourceCode(QString::fromUtf8(file.readAll()));
    script.setName(QStringLiteral("qwebchannel.js"));
    // The main world is the one the page's scripts run in; in an isolated world they would not see
    // QWebChannel.
    script.setWorldId(QWebEngineScript::MainWorld);
    // Injected once the document is ready, which is before its load event. The bridge page
    // therefore waits for that event before it uses QWebChannel.
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // The profile is shared by the whole process, so one call covers the pages of all later views
    // that use it.
    QWebEngineProfile::defaultProfile()->scripts()->insert(script);
}

// Writes a page and returns its full path, or an empty string if the file cannot be opened. An
// existing file of that name is replaced, and the content is on disk when the function returns, as
// the QFile closes on leaving.
QString writePage(const QTemporaryDir &dir, const QString &name, const QString &html)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(html.toUtf8());
    return file.fileName();
}

// The title begins as "start", so any other title shows that the script ran. The script is put in
// as it stands and must not contain a closing script tag.
QString pageWithScript(const QString &script)
{
    return QStringLiteral("<html><head><title>start</title></head><body><p>page</p><script>")
        + script + QStringLiteral("</script></body></html>");
}

// The web engine's own view inside the client's (made by the web module).
QWebEngineView *engineView(DWebEngineView &view)
{
    // The test needs the inner view for what the client's view does not offer: the process id of
    // the renderer, its signals and the target of drag events.
    return view.findChild<QWebEngineView *>();
}

// The tests let a page report through its title. A prefix is enough here, so that the caller can
// then compare the whole title and show what it was.
bool waitForTitle(DWebEngineView &view, const QString &prefix)
{
    return QTest::qWaitFor([&] { return view.title().startsWith(prefix); }, kLoadWaitMs);
}

// The spy is made before open(), so even a quick load is not missed. The result is false if the
// address is refused, the wait runs out or the load itself reports failure.
bool loadAndWait(DWebEngineView &view, const QUrl &url)
{
    QSignalSpy finished(&view, &DWebEngineView::loadFinished);
    return view.open(url) && finished.wait(kLoadWaitMs) && finished.first().first().toBool();
}

// Turns the asynchronous script call into a plain one by running the event loop until the callback
// has come. Without an answer it returns a marker text that no test expects, so the comparison
// fails in a readable way.
QVariant evaluate(DWebEngineView &view, const QString &script)
{
    QVariant answer;
    bool done = false;
    view.runJavaScript(script, [&](const QVariant &result) {
        answer = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadWaitMs))
        return QStringLiteral("<no answer>");
    return answer;
}

} // namespace

// The test functions share one process, one default profile, one page folder and one server. Qt
// Test runs them in the order declared, and firstRoleTagsTheUserAgent() must stay the first to
// make a view, because it checks what the first view of the process does.
class TestDWebEngineView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstRoleTagsTheUserAgent();
    void pageCallsTheBridgeAndHearsBack();
    void watchdogWatchesTheFirstLoadOnly();
    void firstLoadTimeout_data();
    void firstLoadTimeout();
    void crashedPageReloadsAFewTimesThenShowsTheFailure();
    void normalEndIsNotACrash();
    void unreachablePageShowsTheClientsNotice_data();
    void unreachablePageShowsTheClientsNotice();
    void localPageReaches_data();
    void localPageReaches();
    void consoleMessages_data();
    void consoleMessages();
    void devicePermissions_data();
    void devicePermissions();
    void pageGoesOnlyWhereItsFilterLets_data();
    void pageGoesOnlyWhereItsFilterLets();
    void scriptAddressIsNeverOpened();
    void downloadsAskWhereToSave_data();
    void downloadsAskWhereToSave();
    void dropsFromOutsideAreRefused();
    void reloadButtonSitsTopRight();
    void webDialogShowsItsPage();
    void ownServerHeadersGoOnlyWithOwnRequests();
    void opaqueChildOfAForeignFrameCarriesNoOwnHeaders();
    void pageLedNavigationsCarryNoOwnHeaders_data();
    void pageLedNavigationsCarryNoOwnHeaders();

private:
    // Holds the pages the tests write and is removed with the test object. It is also the one
    // folder the default filter lets views open files from.
    QTemporaryDir m_dir;
    // Runs for all the tests, and what one of them serves stays served. Tests that count requests
    // therefore use paths of their own or a second server.
    LocalHttpServer m_server;
};

void TestDWebEngineView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.start());
    installChannelScript();
    // The test's pages are local pages of their own folder, as the program's are of its
    // slides folder.
    DWebNavigationFilter localPages;
    // The default filter applies to every view here that is not given its own, so a page written
    // anywhere else cannot be opened.
    localPages.setLocalFolders({ m_dir.path() });
    DWebPagePolicy::setDefaultNavigationFilter(localPages);
    // The class's host, which local pages may reach, is the test server's.
    const QString classHost = m_server.url(QString());
    DWebPagePolicy::setLocalPageHosts([classHost] {
        const QUrl url(classHost);
        return QStringList { QStringLiteral("http://%1:%2").arg(url.host()).arg(url.port()) };
    });
}

void TestDWebEngineView::firstRoleTagsTheUserAgent()
{
    // The first view of the process is a student's: a teacher's view after it changes
    // nothing.
    DWebEngineView student(false);
    // Made second on purpose: the page is loaded in this view, where a tag set per view would show
    // the teacher's role.
    DWebEngineView teacher(true);
    const QString page = writePage(m_dir, QStringLiteral("agent.html"),
                                   pageWithScript(QStringLiteral("document.title='ready';")));
    QVERIFY(loadAndWait(teacher, QUrl::fromLocalFile(page)));
    const QString agent = evaluate(teacher, QStringLiteral("navigator.userAgent")).toString();
    // The role tag must be the very end of the user agent, after a space.
    QVERIFY2(agent.endsWith(QStringLiteral(" pc/hobiClassStudent")), qPrintable(agent));
    QVERIFY2(!agent.contains(QStringLiteral("hobiClassTeacher")), qPrintable(agent));
}

void TestDWebEngineView::pageCallsTheBridgeAndHearsBack()
{
    DWebEngineView view(true);
    EchoBridge bridge;
    // Set before the page opens. The page finds the object under the name "bridge" in the channel.
    view.setJsBridge(&bridge);
    // The script connects to sigPong before it calls ping(), otherwise the answer could come
    // before anyone listens.
    const QString page = writePage(
        m_dir, QStringLiteral("bridge.html"),
        pageWithScript(QStringLiteral(
            "window.addEventListener('load', function () {"
            "  new QWebChannel(qt.webChannelTransport, function (channel) {"
            "    var bridge = channel.objects.bridge;"
            "    bridge.sigPong.connect(function (text) { document.title = 'heard:' + text; });"
            "    bridge.ping('hello');"
            "  });"
            "});")));
    QVERIFY(view.open(QUrl::fromLocalFile(page)));
    // The title changes only after the full round trip: ping("hello") reaches the bridge,
    // sigPong("hello!") comes back and the page writes it into the title.
    QVERIFY2(waitForTitle(view, QStringLiteral("heard:")), qPrintable(view.title()));
    QCOMPARE(view.title(), QStringLiteral("heard:hello!"));
    QCOMPARE(bridge.calls, QStringList { QStringLiteral("hello") });
}

void TestDWebEngineView::watchdogWatchesTheFirstLoadOnly()
{
    // Three views side by side, watched over more than two watchdog periods: one whose
    // server never answers, one whose page loads, and one that loads and then goes to the
    // silent server.
    // Each silent view asks at its own address: the web engine's cache holds a second
    // request for an address that is being fetched until the first gives up.
    m_server.neverAnswer(QStringLiteral("/silent"));
    // The server takes the request and stays silent, so the load neither succeeds nor fails and
    // only a watchdog could end the wait.
    m_server.neverAnswer(QStringLiteral("/silent-later"));
    const QString page = writePage(m_dir, QStringLiteral("quick.html"),
                                   pageWithScript(QStringLiteral("document.title='quick';")));

    DWebEngineView silent(true);
    DWebEngineView quick(true);
    DWebEngineView later(true);
    // A shorter period than the default keeps the test short; it is still long enough for
    // a local page to load on a loaded machine.
    for (DWebEngineView *view : { &silent, &quick, &later })
        view->setFirstLoadTimeout(kWatchdogMs);
    // The spies are in place before any address is opened, so no early signal is lost.
    QSignalSpy silentFired(&silent, &DWebEngineView::sigTimerout);
    QSignalSpy quickFired(&quick, &DWebEngineView::sigTimerout);
    QSignalSpy laterFired(&later, &DWebEngineView::sigTimerout);

    // Opened without waiting: its period runs while the two other views load their pages.
    QVERIFY(silent.open(QUrl(m_server.url(QStringLiteral("/silent")))));
    QVERIFY(loadAndWait(quick, QUrl::fromLocalFile(page)));
    // This finished load uses up the watchdog of the view; the silent address opened next must not
    // start it again.
    QVERIFY(loadAndWait(later, QUrl::fromLocalFile(page)));
    QVERIFY(later.open(QUrl(m_server.url(QStringLiteral("/silent-later")))));

    // Allows ten seconds beyond the 6000 ms period, for a slow machine.
    QVERIFY(silentFired.wait(kWatchdogMs + 10000));
    // Another whole period: a one-shot watchdog stays quiet.
    QTest::qWait(kWatchdogMs + 2000);
    // The first view has now been silent for more than two periods and must have fired once, not
    // once per period.
    QCOMPARE(silentFired.size(), 1);
    QCOMPARE(quickFired.size(), 0);
    // By now the second load of this view has waited for longer than one period too, so a watchdog
    // that covered it would have fired.
    QCOMPARE(laterFired.size(), 0);
    // Makes sure both requests reached the server. Without them the silence would not be the
    // server's, and the counts above would prove little.
    QVERIFY(m_server.requests(QStringLiteral("/silent")) >= 1);
    QVERIFY(m_server.requests(QStringLiteral("/silent-later")) >= 1);
}

void TestDWebEngineView::firstLoadTimeout_data()
{
    // A period given before the one requested (0: none), the one requested, and the line
    // that refuses it (empty: taken).  The watchdog test shows a period taken at work.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QString>("refusal");
    // An accepted period leaves no line in the log, so the expected text is empty.
    QTest::newRow("shorter") << 0 << 1500 << QString();
    QTest::newRow("longer") << 0 << 60000 << QString();
    // The refusal names the period that stays in force. Nothing was set before, so this is the
    // default of 20000 ms.
    QTest::newRow("zero refused") << 0 << 0
                                  << "webengine first-load timeout 0 ms refused, kept 20000 ms";
    QTest::newRow("negative refused")
        << 0 << -1 << "webengine first-load timeout -1 ms refused, kept 20000 ms";
    // A refused value falls back to the last accepted one, 1500, and not to the default.
    QTest::newRow("refused keeps the period given before")
        << 1500 << 0 << "webengine first-load timeout 0 ms refused, kept 1500 ms";
}

void TestDWebEngineView::firstLoadTimeout()
{
    QFETCH(int, before);
    QFETCH(int, requested);
    QFETCH(QString, refusal);
    DWebEngineView view(true);
    if (before > 0)
        view.setFirstLoadTimeout(before);
    // Starts to collect only after the earlier period was set, so just the tested call can add a
    // line.
    GlogLines lines(QStringLiteral("webengine first-load timeout"));
    view.setFirstLoadTimeout(requested);
    // The whole list is compared, so a second line or one for an accepted period fails as well.
    QCOMPARE(lines.lines, refusal.isEmpty() ? QStringList() : QStringList { refusal });
}

void TestDWebEngineView::crashedPageReloadsAFewTimesThenShowsTheFailure()
{
    const QString page = writePage(m_dir, QStringLiteral("crash.html"),
                                   pageWithScript(QStringLiteral("document.title='alive';")));
    DWebEngineView view(true);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(loadAndWait(view, QUrl::fromLocalFile(page)));
    // The notice exists from the start and is only shown or hidden, so one pointer serves the
    // whole test.
    auto *notice = view.findChild<QLabel *>(QStringLiteral("pageFailureNotice"));
    QVERIFY(notice);
    QSignalSpy failed(&view, &DWebEngineView::sigRenderProcessFailed);

    // Kills the real render process of the page, so the engine reports a true crash. The check for
    // a positive id is needed: kill() with 0 would signal the test's whole process group, and with
    // -1 every process it may reach.
    const auto killRenderer = [&view] {
        const qint64 pid = engineView(view)->page()->renderProcessPid();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    };

    // Each crash up to the limit must be mended by the view alone: the test only kills, and the
    // next loadFinished is that of the automatic reload.
    for (int crash = 1; crash <= DWebEngineView::kMaxCrashReloads; ++crash) {
        QSignalSpy finished(&view, &DWebEngineView::loadFinished);
        QVERIFY(killRenderer());
        QVERIFY2(finished.wait(kLoadWaitMs), qPrintable(QString::number(crash)));
        QVERIFY(finished.last().first().toBool());
        // A finished signal could come without a working page; a script that answers proves that a
        // new render process runs.
        QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(),
                 QStringLiteral("alive"));
        QVERIFY(!notice->isVisible());
    }

    // One crash too many within the minute: no more reloads, the failure shows.
    QSignalSpy started(&view, &DWebEngineView::loadStarted);
    // This is crash number kMaxCrashReloads + 1, the first without a reload.
    QVERIFY(killRenderer());
    QVERIFY(failed.wait(kLoadWaitMs));
    // Gives a reload that starts late the time to show up in the spy.
    QTest::qWait(3000);
    QCOMPARE(started.size(), 0);
    QCOMPARE(failed.size(), 1);
    QVERIFY(notice->isVisible());
    // The notice covers the whole view, so nothing of the dead page shows through.
    QCOMPARE(notice->geometry(), view.rect());

    // The owner loads the page again: it shows, and the notice goes.  The crashes of the
    // last minute still count: the next one is not reloaded either.
    QVERIFY(loadAndWait(view, QUrl::fromLocalFile(page)));
    QVERIFY(!notice->isVisible());
    // The load asked for by the owner hid the notice but did not clear the crash count, so this
    // crash goes straight to the failure again.
    QVERIFY(killRenderer());
    QVERIFY(failed.wait(kLoadWaitMs));
    QVERIFY(notice->isVisible());

    // The user asks again: the page comes back, with a fresh set of automatic reloads.
    auto *reload = view.findChild<QPushButton *>(QStringLiteral("reloadBtn"));
    // The button is looked for in the view itself because this view has no parent.
    QVERIFY(reload);
    {
        QSignalSpy finished(&view, &DWebEngineView::loadFinished);
        // Unlike a load by the owner, the user's click also clears the crash count.
        QTest::mouseClick(reload, Qt::LeftButton);
        QVERIFY(finished.wait(kLoadWaitMs));
        QVERIFY(finished.last().first().toBool());
        QVERIFY(!notice->isVisible());
    }
    QSignalSpy finished(&view, &DWebEngineView::loadFinished);
    // With the count cleared, this crash is reloaded like the first one of the test.
    QVERIFY(killRenderer());
    QVERIFY(finished.wait(kLoadWaitMs));
    QVERIFY(finished.last().first().toBool());
    // The two failures are the ones waited for above; the last crash must not add a third.
    QCOMPARE(failed.size(), 2);
}

void TestDWebEngineView::unreachablePageShowsTheClientsNotice_data()
{
    QTest::addColumn<QString>("where");
    // The two rows fail at different stages: in the first no connection is made, in the second the
    // server answers with an error status and an empty body.
    QTest::newRow("nothing listens at the port") << "closed port";
    QTest::newRow("an error status without a page") << "empty 404";
}

void TestDWebEngineView::unreachablePageShowsTheClientsNotice()
{
    QFETCH(QString, where);
    QUrl address;
    if (where == QLatin1String("closed port")) {
        // Listening picks a free port, and the server is gone at the end of the block. The address
        // then points to a port that was just free, where the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address = QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(closed.serverPort()));
    } else {
        m_server.serve(QStringLiteral("/missing"), QByteArray(), 404, "text/html");
        address = QUrl(m_server.url(QStringLiteral("/missing")));
    }
    DWebEngineView view(true);
    DWebNavigationFilter filter;
    // The host is allowed by name, so what fails is the load and not the filter.
    filter.setHosts({ QStringLiteral("127.0.0.1") });
    view.setNavigationFilter(filter);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *notice = view.findChild<QLabel *>(QStringLiteral("pageFailureNotice"));
    QVERIFY(notice);

    QSignalSpy finished(&view, &DWebEngineView::loadFinished);
    QVERIFY(view.open(address));
    QVERIFY(finished.wait(kLoadWaitMs));
    // The load must be reported as finished and as failed.
    QVERIFY(!finished.first().first().toBool());
    QVERIFY(notice->isVisible());
    // The notice takes up the whole view, so whatever the engine shows beneath is out of sight.
    QCOMPARE(notice->geometry(), view.rect());
    QVERIFY(notice->text().startsWith(QStringLiteral("This page could not be opened")));
    // Beneath it the engine shows no error page of its own (they name the error's code).
    const QString shown
        = evaluate(view, QStringLiteral("document.documentElement.innerText")).toString();
    QVERIFY2(!shown.contains(QStringLiteral("ERR_")), qPrintable(shown));

    // A page that shows takes the notice away.
    const QString page = writePage(m_dir, QStringLiteral("back.html"),
                                   pageWithScript(QStringLiteral("document.title='back';")));
    // The filter given to this view replaced the default one and names no folder, so the page
    // folder is added before a local page can open.
    DWebNavigationFilter withPages = filter;
    withPages.setLocalFolders({ m_dir.path() });
    view.setNavigationFilter(withPages);
    QVERIFY(loadAndWait(view, QUrl::fromLocalFile(page)));
    QVERIFY(!notice->isVisible());
}

void TestDWebEngineView::normalEndIsNotACrash()
{
    DWebEngineView view(true);
    QSignalSpy started(&view, &DWebEngineView::loadStarted);
    QSignalSpy failed(&view, &DWebEngineView::sigRenderProcessFailed);
    // Sends the engine's signal by hand, once more often than reloads are allowed. If a normal end
    // counted as a crash, both a reload and a failure would follow.
    for (int i = 0; i < DWebEngineView::kMaxCrashReloads + 1; ++i)
        emit engineView(view)->page()->renderProcessTerminated(
            QWebEnginePage::NormalTerminationStatus, 0);
    // Time for a reload that is started with a delay; without it the two zeros below would say
    // little.
    QTest::qWait(2000);
    QCOMPARE(started.size(), 0);
    QCOMPARE(failed.size(), 0);
}

void TestDWebEngineView::localPageReaches_data()
{
    QTest::addColumn<QString>("target"); // "remote" or "file"
    QTest::addColumn<QString>("expected");
    // Local courseware talks to the class servers, which send no cross-origin headers.
    QTest::newRow("a remote address") << QStringLiteral("remote") << QStringLiteral("ok:served");
    // And reads the files unpacked beside it.
    QTest::newRow("a file beside it") << QStringLiteral("file") << QStringLiteral("ok:beside");
    // But no other file of the user, and no other host: nothing to read, nowhere to send.
    QTest::newRow("a file outside its folder")
        << QStringLiteral("outside file") << QStringLiteral("failed");
    // The same server under another name: the comparison goes by the host as written, not by the
    // machine behind it.
    QTest::newRow("another host") << QStringLiteral("other host") << QStringLiteral("failed");
    // The same name with another port, which must count as a different host.
    QTest::newRow("another local server")
        << QStringLiteral("other port") << QStringLiteral("failed");
}

void TestDWebEngineView::localPageReaches()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    // Both servers give the same answer under the same path, so a failed request can only come
    // from what the page is allowed to reach.
    m_server.serve(QStringLiteral("/data"), "served");
    const QString beside = writePage(m_dir, QStringLiteral("beside.txt"), QStringLiteral("beside"));
    QTemporaryDir outside;
    const QString secret
        = writePage(outside, QStringLiteral("secret.txt"), QStringLiteral("secret"));
    LocalHttpServer otherServer;
    QVERIFY(otherServer.start());
    otherServer.serve(QStringLiteral("/data"), "served");
    // Sets the address for the remote row and, for all others, the file beside the page. The
    // conditions that follow then replace it for the three rows that must fail.
    QString address = target == QLatin1String("remote") ? m_server.url(QStringLiteral("/data"))
                                                        : QUrl::fromLocalFile(beside).toString();
    if (target == QLatin1String("outside file"))
        address = QUrl::fromLocalFile(secret).toString();
    else if (target == QLatin1String("other host")) // the same server under another name
        address = m_server.url(QStringLiteral("/data"))
                      .replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    else if (target == QLatin1String("other port"))
        address = otherServer.url(QStringLiteral("/data"));
    // The page asks for the address as soon as its script runs and writes the outcome into its
    // title: "ok:" and the content, or "failed".
    const QString page = writePage(
        m_dir, QStringLiteral("reach-%1.html").arg(target),
        pageWithScript(
            QStringLiteral("var request = new XMLHttpRequest();"
                           "request.onload = function () {"
                           "  document.title = 'ok:' + request.responseText; };"
                           "request.onerror = function () { document.title = 'failed'; };"
                           "request.open('GET', '%1');"
                           "request.send();")
                .arg(address)));
    DWebEngineView view(true);
    QSignalSpy urls(&view, &DWebEngineView::urlChanged);
    QSignalSpy titles(&view, &DWebEngineView::titleChanged);
    QVERIFY(view.open(QUrl::fromLocalFile(page)));
    // Waits for either outcome, so a wrong one is reported at once instead of after the full wait.
    // The first title, "start", matches neither.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return view.title().startsWith(QLatin1String("ok:"))
                         || view.title() == QLatin1String("failed");
                 },
                 kLoadWaitMs),
             qPrintable(view.title()));
    QCOMPARE(view.title(), expected);
    // The owners hear where the page went and what it called itself.
    QVERIFY(!urls.isEmpty());
    // The last address reported is compared, as there may have been earlier changes.
    QCOMPARE(urls.last().first().toUrl(), QUrl::fromLocalFile(page));
    // The signal is checked apart from title() and may arrive a little later, so this comparison
    // is repeated until it holds.
    QTRY_COMPARE_WITH_TIMEOUT(titles.isEmpty() ? QString() : titles.last().first().toString(),
                              expected, kLoadWaitMs);
}

void TestDWebEngineView::consoleMessages_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("reported");
    // The three rows go up in steps: an info message leaves no trace, a warning is written to the
    // log, and an error is written and also reported by sigErrorLog.
    QTest::newRow("info") << QStringLiteral("log") << 0 << QStringList {};
    QTest::newRow("warning") << QStringLiteral("warn") << 1 << QStringList {};
    QTest::newRow("error") << QStringLiteral("error") << 1
                           << QStringList { QStringLiteral("tested") };
}

void TestDWebEngineView::consoleMessages()
{
    QFETCH(QString, call);
    QFETCH(int, lines);
    QFETCH(QStringList, reported);
    const QString page = writePage(m_dir, QStringLiteral("console.html"),
                                   pageWithScript(QStringLiteral("document.title='ready';")));
    DWebEngineView view(true);
    QVERIFY(loadAndWait(view, QUrl::fromLocalFile(page)));
    // Both the spy and the log sink start after the page has loaded, so only messages from the
    // script below are counted.
    QSignalSpy errors(&view, &DWebEngineView::sigErrorLog);
    GlogLines sink(QStringLiteral("web console message:"));
    // A warning after the tested message: once its line is written, the tested one has
    // been seen too.
    view.runJavaScript(QStringLiteral("console.%1('tested'); console.warn('last');").arg(call));
    const bool done = QTest::qWaitFor(
        [&] { return sink.lines.filter(QStringLiteral("]last")).size() == 1; }, kLoadWaitMs);
    QVERIFY(done);
    // The sink also holds the line for "last", so the tested message is counted by its own text.
    QCOMPARE(sink.lines.filter(QStringLiteral("]tested")).size(), lines);
    // The first argument of each signal is the message. For the error row this gives a list with
    // "tested", for the others an empty one.
    QStringList seen;
    for (const QList<QVariant> &error : errors)
        seen << error.first().toString();
    QCOMPARE(seen, reported);
}

void TestDWebEngineView::devicePermissions_data()
{
    QTest::addColumn<QString>("origin"); // "qrc" (our resource) or "file" (a local file)
    // The fragment tells the test page which request to make, and the page answers through its
    // title.
    QTest::addColumn<QString>("request"); // devices.html's fragment
    QTest::addColumn<QString>("expected");
    QTest::newRow("camera and microphone") << "qrc"
                                           << "both"
                                           << "granted";
    QTest::newRow("microphone") << "qrc"
                                << "microphone"
                                << "granted";
    // Our own resource gets camera and microphone but no other feature, so the origin alone does
    // not decide.
    QTest::newRow("notifications") << "qrc"
                                   << "notifications"
                                   << "denied";
    // A local file may be anything that landed on the disk.
    QTest::newRow("camera and microphone for a file") << "file"
                                                      << "both"
                                                      << "refused";
    QTest::newRow("microphone for a file") << "file"
                                           << "microphone"
                                           << "refused";
}

void TestDWebEngineView::devicePermissions()
{
    QFETCH(QString, origin);
    QFETCH(QString, request);
    QFETCH(QString, expected);
    QUrl address(QStringLiteral("qrc:/test/devices.html"));
    if (origin == QLatin1String("file")) {
        const QString copy = m_dir.filePath(QStringLiteral("devices.html"));
        // QFile::copy() does not overwrite, and two rows use this name, so a copy left by the
        // first would make the second fail.
        QFile::remove(copy);
        QVERIFY(QFile::copy(QStringLiteral(":/test/devices.html"), copy));
        address = QUrl::fromLocalFile(copy);
    }
    // Gives an address such as qrc:/test/devices.html#both.
    address.setFragment(request);
    DWebEngineView view(true);
    QVERIFY(view.open(address));
    // The page starts its title with "answer:" once it has the reply, so the wait works for a
    // grant as well as for a refusal.
    QVERIFY2(waitForTitle(view, QStringLiteral("answer:")), qPrintable(view.title()));
    QCOMPARE(view.title(), QStringLiteral("answer:") + expected);
}

void TestDWebEngineView::pageGoesOnlyWhereItsFilterLets_data()
{
    QTest::addColumn<QString>("target"); // where the page sends itself
    QTest::addColumn<bool>("classHostsOnly"); // the view held to the test server's host
    QTest::addColumn<bool>("arrives");
    QTest::newRow("the class's host") << "class" << true << true;
    // This row and the next go to the same address and differ only in the filter, so the filter
    // alone makes the difference.
    QTest::newRow("another host") << "other host" << true << false;
    QTest::newRow("another host, any host taken") << "other host" << false << true;
    QTest::newRow("a file in the pages' folder") << "page file" << false << true;
    QTest::newRow("a file outside it") << "outside file" << false << false;
    QTest::newRow("inline data") << "data" << false << false;
}

void TestDWebEngineView::pageGoesOnlyWhereItsFilterLets()
{
    QFETCH(QString, target);
    QFETCH(bool, classHostsOnly);
    QFETCH(bool, arrives);
    // The same page is used for all targets, whether served, written to a file or put into a data
    // address, so its title tells an arrival in each row.
    const QByteArray arrived = "<html><head><title>arrived</title></head><body></body></html>";
    m_server.serve(QStringLiteral("/arrived"), arrived, 200, "text/html");
    // The server is 127.0.0.1; "localhost" reaches it too, under another host name.
    QString address = m_server.url(QStringLiteral("/arrived"));
    QTemporaryDir outside;
    if (target == QLatin1String("other host")) {
        address.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    } else if (target == QLatin1String("page file")) {
        address = QUrl::fromLocalFile(
                      writePage(m_dir, QStringLiteral("arrived.html"), QString::fromUtf8(arrived)))
                      .toString();
    } else if (target == QLatin1String("outside file")) {
        // Written to a second temporary folder that no filter names.
        QFile file(outside.filePath(QStringLiteral("arrived.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(arrived);
        address = QUrl::fromLocalFile(file.fileName()).toString();
    } else if (target == QLatin1String("data")) {
        address = QStringLiteral("data:text/html,") + QString::fromUtf8(arrived);
    }

    DWebEngineView view(true);
    // With false the view keeps the default filter from initTestCase(), which names a local folder
    // but no hosts, and takes any host.
    if (classHostsOnly) {
        DWebNavigationFilter filter;
        filter.setHosts({ QStringLiteral("127.0.0.1") });
        // The folder must be named here as well, or the start page itself would be refused.
        filter.setLocalFolders({ m_dir.path() });
        view.setNavigationFilter(filter);
    }
    const QString start = writePage(m_dir, QStringLiteral("start.html"),
                                    pageWithScript(QStringLiteral("document.title='ready';")));
    QVERIFY(view.open(QUrl::fromLocalFile(start)));
    // The start page must be settled first, so that its title and address can be compared after a
    // refused move.
    QVERIFY(waitForTitle(view, QStringLiteral("ready")));
    GlogLines refusals(QStringLiteral("web navigation refused:"));
    // The page itself sets the new address, so the request comes from the page and not through
    // open().
    view.runJavaScript(QStringLiteral("location.href = '%1';").arg(address));
    if (arrives) {
        QVERIFY2(waitForTitle(view, QStringLiteral("arrived")), qPrintable(view.title()));
        QVERIFY(refusals.lines.isEmpty());
        return;
    }
    // The line in the log is the sign that the refusal has happened; a missing title alone could
    // also mean a slow load.
    QVERIFY(QTest::qWaitFor([&] { return !refusals.lines.isEmpty(); }, kLoadWaitMs));
    QCOMPARE(view.title(), QStringLiteral("ready"));
    // After the refusal the view still names the start page as its address.
    QCOMPARE(view.url(), QUrl::fromLocalFile(start));
    // A refused address is no page that failed: the page stays in sight.
    QTest::qWait(500);
    // isHidden() is asked because this view was not shown: isVisible() would be false for any
    // child of it and prove nothing.
    auto *notice = view.findChild<QLabel *>(QStringLiteral("pageFailureNotice"));
    QVERIFY(notice && notice->isHidden());
}

void TestDWebEngineView::scriptAddressIsNeverOpened()
{
    DWebEngineView view(true);
    const QString start = writePage(m_dir, QStringLiteral("script.html"),
                                    pageWithScript(QStringLiteral("document.title='ready';")));
    QVERIFY(view.open(QUrl::fromLocalFile(start)));
    QVERIFY(waitForTitle(view, QStringLiteral("ready")));
    // A javascript address would run in the page now on show, here changing its title. open()
    // reports the refusal by returning false.
    QVERIFY(!view.open(QUrl(QStringLiteral("javascript:document.title='ran'"))));
    // The refusal is the owner's: a script run afterwards finds the title untouched.
    QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), QStringLiteral("ready"));
}

void TestDWebEngineView::downloadsAskWhereToSave_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("pushedPageOpen");
    QTest::newRow("saved") << true << false;
    QTest::newRow("saved over a pushed page") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void TestDWebEngineView::downloadsAskWhereToSave()
{
    QFETCH(bool, save);
    QFETCH(bool, pushedPageOpen);
    // The row's name makes the address unique: "saved over a pushed page" gives
    // /file-saved-over-a-pushed-page.bin. No row can be answered with another row's download.
    const QString path
        = QStringLiteral("/file-%1.bin").arg(QTest::currentDataTag()).replace(' ', '-');
    m_server.serve(path, "downloaded bytes");
    std::unique_ptr<QWidget> pushedPage;
    // Stands in for an open pushed page: a plain widget is enough, as the save dialog's parent is
    // expected to be the one with this object name.
    if (pushedPageOpen) {
        pushedPage = std::make_unique<QWidget>();
        pushedPage->setObjectName(QStringLiteral("PushWebDialog"));
    }
    // mid(1) drops the leading slash: /file-saved.bin is saved as saved-file-saved.bin.bin in the
    // page folder.
    const QString target = m_dir.filePath(QStringLiteral("saved-%1.bin").arg(path.mid(1)));

    // Answers the save dialog the way the user of this row does.
    QPointer<QWidget> askedOver;
    bool asked = false;
    QTimer answerer;
    // The save dialog waits for the user, so it is answered from a repeating timer that looks
    // through the top-level widgets until the dialog is visible.
    connect(&answerer, &QTimer::timeout, this, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            asked = true;
            // Noted before the dialog is answered, while it surely still exists.
            askedOver = dialog->parentWidget();
            if (save) {
                dialog->selectFile(target);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        }
    });
    // Runs before the address is opened, so the dialog finds it ticking whenever it appears.
    answerer.start(20);

    DWebEngineView view(true);
    GlogLines downloadLines(QStringLiteral("webengine download"));
    // The address serves plain bytes and no page, so opening it leads to a download.
    QVERIFY(view.open(QUrl(m_server.url(path))));
    QVERIFY(QTest::qWaitFor([&] { return asked; }, kLoadWaitMs));
    if (save) {
        // Polls the content and not just the existence of the file, because the file may appear
        // before all its bytes are written.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile file(target);
                return file.open(QIODevice::ReadOnly) && file.readAll() == "downloaded bytes";
            },
            kLoadWaitMs));
        // With a pushed page the dialog must belong to it; without one both pointers are null and
        // the dialog has no parent.
        QCOMPARE(askedOver.data(), pushedPage.get());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return downloadLines.lines.contains(QStringLiteral("webengine download finished"));
            },
            kLoadWaitMs));
    } else {
        // Time in which a download that went on after the cancel would write its file or a log
        // line.
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(downloadLines.lines, QStringList {});
    }
}

void TestDWebEngineView::dropsFromOutsideAreRefused()
{
    DWebEngineView view(true);
    view.resize(200, 200);
    QMimeData data;
    // Only the address is carried and nothing reads the file, so it need not exist.
    data.setUrls({ QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("outside.png"))) });
    QDragEnterEvent event(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts as accepted, so the view has to refuse the drag actively for the last check to hold.
    event.setAccepted(true);
    // Drags land in the web engine's own view.
    QApplication::sendEvent(engineView(view), &event);
    QVERIFY(!event.isAccepted());
}

void TestDWebEngineView::reloadButtonSitsTopRight()
{
    QWidget parent;
    parent.resize(600, 400);
    auto *view = new DWebEngineView(true, &parent);
    view->setGeometry(100, 50, 300, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Inside a parent the button is the parent's child, a sibling of the view. Searching direct
    // children only makes sure that it is not one inside the view.
    auto *inParent
        = parent.findChild<QPushButton *>(QStringLiteral("reloadBtn"), Qt::FindDirectChildrenOnly);
    QVERIFY(inParent);
    // In the parent's coordinates, from the view's width.
    QCOMPARE(inParent->geometry(), QRect(300 - 32, 0, 32, 32));

    // Without a parent the view holds the button itself, at x = 500 - 32 = 468.
    DWebEngineView alone(true);
    alone.resize(500, 300);
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    auto *own = alone.findChild<QPushButton *>(QStringLiteral("reloadBtn"));
    QVERIFY(own);
    QCOMPARE(own->geometry(), QRect(500 - 32, 0, 32, 32));
    alone.hideReload();
    QVERIFY(own->isHidden());
}

void TestDWebEngineView::webDialogShowsItsPage()
{
    const QString page = writePage(m_dir, QStringLiteral("dialog.html"),
                                   pageWithScript(QStringLiteral("document.title='in dialog';")));
    // The page is given as a plain file path, and the address compared below shows that it was
    // opened as a local file.
    DWebDialog dialog(nullptr, QStringLiteral("PushWebDialog"), page, 400, 300, false);
    QCOMPARE(dialog.objectName(), QStringLiteral("PushWebDialog"));
    DWebEngineView *view = dialog.getWebView();
    QVERIFY(view);
    // The dialog is shown before the wait, and the test loads nothing itself: opening the page is
    // the dialog's work.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(QTest::qWaitFor([view] { return view->title() == QLatin1String("in dialog"); },
                            kLoadWaitMs));
    QCOMPARE(view->url(), QUrl::fromLocalFile(page));

    // The close button must end the dialog as a rejection, reported once.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("mb_btn_close")),
                      Qt::LeftButton);
    QCOMPARE(rejected.size(), 1);
    QVERIFY(!dialog.isVisible());
}

// The embedded room's key goes with the program's own loads of its server's pages and what
// those pages ask of it, never with what another page asks of that server.
void TestDWebEngineView::ownServerHeadersGoOnlyWithOwnRequests()
{
    // A server of its own, so its list of received requests holds nothing from other tests.
    LocalHttpServer own;
    QVERIFY(own.start());
    const QString ownOrigin = own.url(QString());
    // Stands for the program's choice of headers: a key for this server's host and port, nothing
    // elsewhere. The shared server runs on the same machine, so the port is what tells the two
    // apart.
    DWebPagePolicy::setOwnServerHeaders([ownOrigin](const QUrl &url) {
        const QUrl origin(ownOrigin);
        DWebPagePolicy::Headers headers;
        if (url.host() == origin.host() && url.port() == origin.port())
            headers.append({ QByteArrayLiteral("X-Class-Key"), QByteArrayLiteral("k3y") });
        return headers;
    });
    // The page sets the same title whether the fetch works or fails, because the test judges by
    // what the server received. With no-cors the request is sent to another origin without asking
    // it first.
    const QString fetching = QStringLiteral("<html><head><title>start</title></head><body><script>"
                                            "fetch('%1', {mode: 'no-cors'}).then(function () {"
                                            "  document.title = 'fetched'; }, function () {"
                                            "  document.title = 'fetched'; });"
                                            "</script></body></html>");
    own.serve(QStringLiteral("/page"), fetching.arg(own.url(QStringLiteral("/data"))).toUtf8(), 200,
              "text/html");
    own.serve(QStringLiteral("/data"), "data");
    // The same script from the other server, asking for the same address: the only difference is
    // whose page asks.
    m_server.serve(QStringLiteral("/foreign"),
                   fetching.arg(own.url(QStringLiteral("/data"))).toUtf8(), 200, "text/html");

    DWebEngineView view(true);
    QVERIFY(view.open(QUrl(own.url(QStringLiteral("/page")))));
    QVERIFY2(waitForTitle(view, QStringLiteral("fetched")), qPrintable(view.title()));
    QCOMPARE(own.received(QStringLiteral("/page")).size(), 1);
    // The view's own load of the page carries the key. The name is looked up in lower case, as the
    // test server records it.
    QCOMPARE(own.received(QStringLiteral("/page")).first().headers.value("x-class-key"),
             QByteArray("k3y"));
    QTRY_COMPARE(own.received(QStringLiteral("/data")).size(), 1);
    // So does the request the server's page makes to its own server.
    QCOMPARE(own.received(QStringLiteral("/data")).first().headers.value("x-class-key"),
             QByteArray("k3y"));

    // Forgets the first half's requests, so the count of 1 below can only be the foreign page's.
    own.clearReceived();
    DWebEngineView foreign(true);
    QVERIFY(foreign.open(QUrl(m_server.url(QStringLiteral("/foreign")))));
    QVERIFY2(waitForTitle(foreign, QStringLiteral("fetched")), qPrintable(foreign.title()));
    QTRY_COMPARE(own.received(QStringLiteral("/data")).size(), 1);
    // The request did arrive, so the missing key is a matter of headers and not of a blocked
    // request.
    QVERIFY(!own.received(QStringLiteral("/data")).first().headers.contains("x-class-key"));
    // The policy is shared by the whole process, so the function is taken out before the next
    // test.
    DWebPagePolicy::setOwnServerHeaders(nullptr);
}

// A foreign frame inside the server's own page makes a sandboxed child (its origin opaque:
// its requests name no initiator) that posts to the server: that is no request of ours.
void TestDWebEngineView::opaqueChildOfAForeignFrameCarriesNoOwnHeaders()
{
    LocalHttpServer own;
    // The frames nest three deep: this server's page holds a page of the shared server, which
    // holds a sandboxed child, and the child posts back to this server.
    QVERIFY(own.start());
    const QString ownOrigin = own.url(QString());
    DWebPagePolicy::setOwnServerHeaders([ownOrigin](const QUrl &url) {
        const QUrl origin(ownOrigin);
        DWebPagePolicy::Headers headers;
        if (url.host() == origin.host() && url.port() == origin.port())
            headers.append({ QByteArrayLiteral("X-Class-Key"), QByteArrayLiteral("k3y") });
        return headers;
    });
    own.serve(QStringLiteral("/answer"), "taken");
    // The child's markup uses single quotes only, because it is put between the double quotes of
    // the srcdoc attribute.
    const QString child = QStringLiteral("<script>fetch('%1', {method: 'POST', mode: 'no-cors', "
                                         "body: 'x'});</script>")
                              .arg(own.url(QStringLiteral("/answer")));
    // The sandbox allows scripts but not the page's own origin, and that is what makes the child's
    // origin opaque.
    m_server.serve(QStringLiteral("/framer"),
                   QStringLiteral("<html><body><iframe sandbox='allow-scripts' srcdoc=\"%1\">"
                                  "</iframe></body></html>")
                       .arg(child)
                       .toUtf8(),
                   200, "text/html");
    own.serve(QStringLiteral("/framing"),
              QStringLiteral("<html><body><iframe src='%1'></iframe></body></html>")
                  .arg(m_server.url(QStringLiteral("/framer")))
                  .toUtf8(),
              200, "text/html");

    DWebEngineView view(true);
    QVERIFY(view.open(QUrl(own.url(QStringLiteral("/framing")))));
    // The child cannot set the title of the view, so the test waits for its request to appear at
    // the server.
    QTRY_COMPARE_WITH_TIMEOUT(own.received(QStringLiteral("/answer")).size(), 1, kLoadWaitMs);
    // Makes sure that the request examined is the child's post and not some other load of that
    // address.
    QCOMPARE(own.received(QStringLiteral("/answer")).first().method, QByteArray("POST"));
    QVERIFY(!own.received(QStringLiteral("/answer")).first().headers.contains("x-class-key"));
    // The server's own page itself was loaded with the key.
    QCOMPARE(own.received(QStringLiteral("/framing")).first().headers.value("x-class-key"),
             QByteArray("k3y"));
    DWebPagePolicy::setOwnServerHeaders(nullptr);
}

void TestDWebEngineView::pageLedNavigationsCarryNoOwnHeaders_data()
{
    QTest::addColumn<QString>("body"); // {target}: the own server's page
    QTest::addColumn<bool>("sandboxed"); // the body is a sandboxed frame's, leading the view
    // Link, script and form are the three ways tried, each once from a local page and once from a
    // sandboxed frame.
    QTest::newRow("a local page's link")
        << QStringLiteral("<a id='go' href='{target}'>go</a>"
                          "<script>document.getElementById('go').click();</script>")
        << false;
    QTest::newRow("a local page's script")
        << QStringLiteral("<script>location.href = '{target}';</script>") << false;
    QTest::newRow("a local page's form")
        << QStringLiteral("<form id='f' method='get' action='{target}'></form>"
                          "<script>document.getElementById('f').submit();</script>")
        << false;
    // A sandboxed frame's origin is opaque: its requests name no initiator, as the
    // program's own do.
    QTest::newRow("a sandboxed frame's script")
        << QStringLiteral("<script>top.location.href = '{target}';</script>") << true;
    QTest::newRow("a sandboxed frame's link")
        << QStringLiteral("<a id='go' target='_top' href='{target}'>go</a>"
                          "<script>document.getElementById('go').click();</script>")
        << true;
    QTest::newRow("a sandboxed frame's form")
        << QStringLiteral("<form id='f' target='_top' method='get' action='{target}'></form>"
                          "<script>document.getElementById('f').submit();</script>")
        << true;
}

// Where a page leads the whole view is its choice, not the program's: a load of the
// program's server it leads to gets no key, also when the page has no origin the filter
// could compare.
void TestDWebEngineView::pageLedNavigationsCarryNoOwnHeaders()
{
    QFETCH(QString, body);
    QFETCH(bool, sandboxed);
    LocalHttpServer own;
    QVERIFY(own.start());
    const QString ownOrigin = own.url(QString());
    DWebPagePolicy::setOwnServerHeaders([ownOrigin](const QUrl &url) {
        const QUrl origin(ownOrigin);
        DWebPagePolicy::Headers headers;
        if (url.host() == origin.host() && url.port() == origin.port())
            headers.append({ QByteArrayLiteral("X-Class-Key"), QByteArrayLiteral("k3y") });
        return headers;
    });
    own.serve(QStringLiteral("/page"), "<html><head><title>arrived</title></head></html>", 200,
              "text/html");
    // The rows write {target} instead of a numbered marker, so filling in the address stays apart
    // from the %1 of the surrounding page.
    const QString leading
        = QStringLiteral("<html><body>%1</body></html>")
              .arg(body.replace(QStringLiteral("{target}"), own.url(QStringLiteral("/page"))));
    QString page;
    // The frame's page is a file beside the outer one, so a relative address finds it.
    if (sandboxed) {
        writePage(m_dir, QStringLiteral("leading-frame.html"), leading);
        // Each permission has its use: scripts start the move, forms are needed for the form row,
        // and top navigation lets the frame lead the whole view. The own origin is not granted, so
        // the frame's stays opaque.
        page = writePage(m_dir, QStringLiteral("leading.html"),
                         QStringLiteral("<html><body><iframe src='leading-frame.html' "
                                        "sandbox='allow-scripts allow-forms "
                                        "allow-top-navigation'></iframe></body></html>"));
    } else {
        page = writePage(m_dir, QStringLiteral("leading.html"), leading);
    }

    DWebEngineView view(true);
    // The program opens only the local page; the step to the server is the page's doing.
    QVERIFY(view.open(QUrl::fromLocalFile(page)));
    // The request must arrive, which shows that the move was let through, and only then is the
    // missing key meaningful.
    QTRY_COMPARE_WITH_TIMEOUT(own.received(QStringLiteral("/page")).size(), 1, kLoadWaitMs);
    QVERIFY(!own.received(QStringLiteral("/page")).first().headers.contains("x-class-key"));
    DWebPagePolicy::setOwnServerHeaders(nullptr);
}

int main(int argc, char *argv[])
{
    // Must come before the application is made, as Qt reads it while starting; the web engine
    // needs the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Made after the application and therefore destroyed before it, along with its server and its
    // folder.
    TestDWebEngineView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dwebengineview.moc"
