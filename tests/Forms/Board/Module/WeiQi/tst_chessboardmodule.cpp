// The Go and chess board page with our own pages in a real web engine: the page's calls
// reach the room, the room's values reach the page as data (hostile text included), a
// teacher's moves reach a student's board through the loopback channel, only web
// addresses are loaded, chess mode follows the page, and a student plays only when let.

#include "Forms/Board/Module/WeiQi/chessboardmodule.h"

#include "BaseWidgets/dwebpagepolicy.h"
#include "BaseWidgets/dwebengineview.h"
#include "Forms/Board/Module/WeiQi/chessboardjsbridge.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "paths/testpaths.h"
#include "roomcore/classroommodel.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/usermanager.h"
#include "widgets/toasts.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The upper limit for waiting on the web engine; a wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;
const QString kTeacher = QStringLiteral("t-1");
const QString kStudent = QStringLiteral("s-1");

// Records every call of the client on SyncController, and keeps the bridge for the test.
// "#quiet" in the address: the page does not announce itself.
const char kProbePage[] = R"(<html><head><title>loading</title></head><body><p>probe</p>
<script>
window.calls = [];
function note(name, argument) {
  calls.push([name, argument]);
  document.title = 'calls ' + calls.length;
}
window.SyncController = {
  syncInit(state) { note('syncInit', state); },
  onSyncChildUpdate(change) { note('update', change); },
  onSyncChildRemove(change) { note('remove', change); }
};
window.addEventListener('load', function () {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.bridge = channel.objects.bridge;
    document.title = 'connected';
    if (location.hash !== '#quiet')
      window.bridge.syncReady();
  });
});
</script></body></html>)";

// Reads a page of the program from the source tree, so the tests run the real board pages. A file
// that cannot be opened gives empty content, and the test that needs it then fails when its page
// shows nothing.
QByteArray sourceFile(const QString &path)
{
    QFile file(TestPaths::sourceDir() + QStringLiteral("/resources/classmaterial/web/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DWebEngineView *viewOf(QWidget *module)
{
    return module->findChild<DWebEngineView *>();
}

// Waits for the page to reach a title. The probe page counts its calls in its title, which lets a
// test follow the page without running scripts in it again and again. Gives false when kWaitMs has
// passed.
bool waitForTitle(QWidget *module, const QString &title)
{
    DWebEngineView *view = viewOf(module);
    return QTest::qWaitFor([view, title] { return view->title() == title; }, kWaitMs);
}

// The value of a script on the module's page.
QVariant evaluate(QWidget *module, const QString &script)
{
    // The engine answers a script later through the callback, so this runs the event loop until
    // the answer is there and makes the call look like an ordinary one. Without an answer the
    // caller gets a text that shows up in the failed comparison.
    QVariant result;
    bool done = false;
    viewOf(module)->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        return QStringLiteral("(no answer)");
    return result;
}

// Takes the recorded calls over as JSON text, which keeps the difference between an object and a
// string that looks like one. An answer that is not JSON gives an empty array.
QJsonArray probeCalls(QWidget *module)
{
    return QJsonDocument::fromJson(
               evaluate(module, QStringLiteral("JSON.stringify(calls)")).toString().toUtf8())
        .array();
}

// Builds a call in the form in which the probe page's note() stores it, a name and its argument,
// so the two compare directly.
QJsonArray call(const QString &name, const QJsonValue &argument)
{
    return QJsonArray { name, argument };
}

// Changes the one user of this process. A test can therefore make a module as the teacher, switch,
// and make another as the student.
void beTeacher()
{
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
}

void beStudent()
{
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(kStudent);
}

} // namespace

// Uses two kinds of page: the probe page, which records what the client calls on it, and the real
// chess and Go pages. Rows that only talk to a page share the module kept in m_probe; tests about
// loading, roles or lifetime make their own. init() resets the room and makes the user the teacher
// before each row, but leaves m_probe alone, so its list of calls grows from row to row.
class TestChessBoardModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pageCallsReachTheRoom_data();
    void pageCallsReachTheRoom();
    void roomValuesReachThePageAsData_data();
    void roomValuesReachThePageAsData();
    void stateWaitsForThePage();
    void hidingAndShowingKeepsAReadyPage();
    void teachersMovesReachTheStudentsBoard();
    void onlyWebAddressesAreLoaded_data();
    void onlyWebAddressesAreLoaded();
    void chessModeFollowsThePage_data();
    void chessModeFollowsThePage();
    void teachersAddressCarriesTheClientTag_data();
    void teachersAddressCarriesTheClientTag();
    void studentPlaysOnlyWhenLet_data();
    void studentPlaysOnlyWhenLet();

    void cleanupTestCase();

private:
    std::unique_ptr<ChessBoardModule> makeModule();
    // The teacher's module on the probe page, made once for the rows that only talk to it.
    ChessBoardModule *probe();

    LocalHttpServer m_server;
    // Made by probe() on first use and kept across rows and tests until cleanupTestCase().
    std::unique_ptr<ChessBoardModule> m_probe;
};

// Serves the probe page and the real pages from one local server. boardsync.js lies one folder
// above the chess and Go pages, as it does in the source tree, so that relative references keep
// working.
void TestChessBoardModule::initTestCase()
{
    DpiUtil::init();
    QVERIFY(m_server.start());
    const QByteArray html = "text/html; charset=utf-8";
    m_server.serve(QStringLiteral("/probe/board.html"), kProbePage, 200, html);
    m_server.serve(QStringLiteral("/web/boardsync.js"), sourceFile(QStringLiteral("boardsync.js")),
                   200, "text/javascript; charset=utf-8");
    m_server.serve(QStringLiteral("/web/chess/index.html"),
                   sourceFile(QStringLiteral("chess/index.html")), 200, html);
    m_server.serve(QStringLiteral("/web/go/index.html"),
                   sourceFile(QStringLiteral("go/index.html")), 200, html);
    // Set before the first module is made, and for the whole program, so the views created later
    // start with this filter.
    DWebPagePolicy::setDefaultNavigationFilter(DWebNavigationFilter());
}

// Brings back the same starting point for each row: a clean room, the teacher as user, no toasts,
// and a new classroom model whose chess and Go addresses point to the local server.
void TestChessBoardModule::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setTeacherId(kTeacher);
    beTeacher();
    // A toast left over from an earlier row would be found by the test that looks for the
    // authorization notice. Deleting one widget may take others with it, and a QPointer then turns
    // null, so that the delete does nothing.
    QList<QPointer<QWidget>> toasts;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qobject_cast<TToast *>(widget))
            toasts << widget;
    }
    for (const QPointer<QWidget> &toast : toasts)
        delete toast.data();
    // Both managers hear the room from the start, as in a program of either role.
    StudentCoursewareManager::instance();
    TeacherCoursewareManager::instance();
    auto room = std::make_shared<ClassroomModel>();
    // The room's own addresses for the two games. The chess address has a query of its own, which
    // the rows on chess mode and on the client tag make use of.
    room->chessUrl = m_server.url(QStringLiteral("/web/chess/index.html?mode=free"));
    room->weiqiUrl = m_server.url(QStringLiteral("/web/go/index.html"));
    DataCenter::instance()->setClassroomModel(room);
}

// The web page goes here, while the test object and its server are still whole.
void TestChessBoardModule::cleanupTestCase()
{
    m_probe.reset();
}

// Gives the shared teacher's module, or null when its page did not get the room's state in time;
// callers check for that. It has to be called while the user is the teacher, as init() leaves it.
ChessBoardModule *TestChessBoardModule::probe()
{
    if (!m_probe) {
        const QString page = m_server.url(QStringLiteral("/probe/board.html"));
        // The room is told of the board first and allowed to settle, so that it has a state to
        // hand over when the page asks for it.
        TeacherCoursewareManager::instance()->setUrl(page, QStringLiteral("Go"));
        RoomcoreTesting::settleSync();
        m_probe = makeModule();
        m_probe->setInfo(page);
        if (!waitForTitle(m_probe.get(), QStringLiteral("calls 1"))) // the room's state came
            m_probe.reset();
    }
    return m_probe.get();
}

// The module is built for the role that is current at this moment, so beTeacher() or beStudent()
// comes before this. The caller owns the result.
std::unique_ptr<ChessBoardModule> TestChessBoardModule::makeModule()
{
    auto module = std::make_unique<ChessBoardModule>(nullptr);
    module->resize(900, 700);
    module->show();
    return module;
}

// A page may pass an object or the same thing as JSON text. Values reach the room as text: the
// number 12 arrives as "12", and a missing value as an empty text. A row with nothing in "told" is
// a call that the client must not pass on.
void TestChessBoardModule::pageCallsReachTheRoom_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("told"); // what the room or the board host was told

    QTest::newRow("a value") << "bridge.syncUpdateChild({key: '2,3', value: '1'})"
                             << "updateData 2,3=1";
    QTest::newRow("a value as JSON text")
        << R"(bridge.syncUpdateChild('{"key":"turn","value":"2"}'))"
        << "updateData turn=2";
    QTest::newRow("a number for a value") << "bridge.syncUpdateChild({key: 'moves', value: 12})"
                                          << "updateData moves=12";
    QTest::newRow("no value") << "bridge.syncUpdateChild({key: 'picked'})"
                              << "updateData picked=";
    QTest::newRow("a removal") << "bridge.syncRemoveChild({key: '2,3'})"
                               << "removeData 2,3";
    QTest::newRow("a link") << "bridge.syncOpenInnerUrl({url: 'https://pages/go.html', "
                               "title: 'Go'})"
                            << "link https://pages/go.html|Go";
    QTest::newRow("a script link") << "bridge.syncOpenInnerUrl({url: 'javascript:alert(1)', "
                                      "title: 'x'})"
                                   << "";
    QTest::newRow("a file link")
        << "bridge.syncOpenInnerUrl({url: 'file:///etc/passwd', title: 'x'})"
        << "";
}

// Runs one bridge call on the page and gathers what came of it from two places, the module's link
// signal and the room's journal, into one list of texts.
void TestChessBoardModule::pageCallsReachTheRoom()
{
    QFETCH(QString, script);
    QFETCH(QString, told);
    ChessBoardModule *module = probe();
    QVERIFY(module);
    QStringList seen;
    // The slot writes to a local list, and the shared module outlives this function, so the
    // connection is cut again further down.
    connect(module, &ChessBoardModule::sigOpenInnerLink, this,
            [&](const QString &url, const QString &title) { seen << "link " + url + "|" + title; });
    // Clears what the module told the room while it was being set up, so that the journal holds
    // this row's calls.
    RoomcoreTesting::clearJournal();

    // Watches the bridge for the removal of "end", a marker sent after the call under test. The
    // page's calls arrive in order, so once the marker is here the first call has been dealt with,
    // even if it was dropped.
    QSignalSpy removals(module->findChild<ChessBoardJsBridge *>(),
                        &ChessBoardJsBridge::onRemoveData);
    viewOf(module)->runJavaScript(script);
    // A call the client does not pass on: wait until a later one has arrived.
    viewOf(module)->runJavaScript(QStringLiteral("bridge.syncRemoveChild({key: 'end'})"));
    QTRY_VERIFY_WITH_TIMEOUT(
        !removals.isEmpty() && removals.last().first().toString() == QLatin1String("end"), kWaitMs);
    // Turns the journal into the rows' notation: the arguments "moves" and "12" become "updateData
    // moves=12". The marker's own removal is left out.
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls("TeacherCoursewareManager")) {
        if (entry.operation == QLatin1String("updateData"))
            seen << "updateData " + entry.args.value(0).toString() + "="
                    + entry.args.value(1).toString();
        else if (entry.operation == QLatin1String("removeData")
                 && entry.args.value(0).toString() != QLatin1String("end"))
            seen << "removeData " + entry.args.value(0).toString();
    }
    disconnect(module, nullptr, this, nullptr);
    // The whole list is compared, so a call that was passed on twice fails as well, and so does
    // one that should have been dropped.
    QCOMPARE(seen, told.isEmpty() ? QStringList() : QStringList { told });
}

// A state that is valid JSON arrives at the page as an object, and any other text arrives as a
// plain string. In both cases the characters must come through unchanged, including quotes, script
// tags, line breaks and the separators U+2028 and U+2029.
void TestChessBoardModule::roomValuesReachThePageAsData_data()
{
    QTest::addColumn<QString>("kind"); // "init": the whole state; "update": one value
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text"); // the state's text, or the value
    QTest::addColumn<QJsonArray>("received");

    // Holds a quote and a closing script tag, which would end a string or a script element if
    // values were pasted into the source of a script.
    const QString closing = QStringLiteral("\"</script><script>document.title='pwned'</script>");
    QTest::newRow("the state as an object")
        << "init" << QString() << R"({"2,3":"1","turn":"2"})"
        << call("syncInit", QJsonObject { { "2,3", "1" }, { "turn", "2" } });
    QTest::newRow("a hostile value in the state")
        << "init" << QString()
        << QString::fromUtf8(QJsonDocument(QJsonObject { { "0,0", closing } }).toJson())
        << call("syncInit", QJsonObject { { "0,0", closing } });
    QTest::newRow("a state that is no JSON breaks out of the call")
        << "init" << QString() << R"("); document.title = "pwned"; (")"
        << call("syncInit", R"("); document.title = "pwned"; (")");
    QTest::newRow("a state closing the script")
        << "init" << QString() << "</script><script>document.title='pwned'</script>"
        << call("syncInit", "</script><script>document.title='pwned'</script>");
    QTest::newRow("a hostile value")
        << "update"
        << "x'); document.title = 'pwned'; ('" << closing
        << call("update",
                QJsonObject { { "key", "x'); document.title = 'pwned'; ('" },
                              { "value", closing } });
    QTest::newRow("line breaks and separators")
        << "update"
        << "a\nb" << QString::fromUtf8("\u2028\u2029\\")
        << call(
               "update",
               QJsonObject { { "key", "a\nb" }, { "value", QString::fromUtf8("\u2028\u2029\\") } });
    QTest::newRow("a removal")
        << "remove"
        << "'); document.title = 'pwned'; ('" << QString()
        << call("remove", QJsonObject { { "key", "'); document.title = 'pwned'; ('" } });
}

// Sends the room's signals by hand and compares what the page's SyncController was given.
void TestChessBoardModule::roomValuesReachThePageAsData()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QJsonArray, received);
    ChessBoardModule *module = probe();
    QVERIFY(module);
    // The shared page has calls from earlier rows, so the new one is counted from here: with three
    // recorded before, the title must become "calls 4".
    const int before = probeCalls(module).size();

    CoursewareManagerBase *room = CoursewareManagerBase::current();
    if (kind == QLatin1String("init"))
        emit room->onInitData(text);
    else if (kind == QLatin1String("update"))
        emit room->onUpdateData(key, text);
    else
        emit room->onRemoveData(key);
    QVERIFY(waitForTitle(module, QStringLiteral("calls %1").arg(before + 1)));
    QCOMPARE(probeCalls(module).last().toArray(), received);
    // Reading the calls has gone to the page and back, and the title is still the counter. Text
    // that had been run as a script would have changed it.
    QCOMPARE(evaluate(module, QStringLiteral("document.title")).toString(),
             QStringLiteral("calls %1").arg(before + 1));
}

void TestChessBoardModule::stateWaitsForThePage()
{
    // A page that has not announced itself gets no state; a value still goes to it.
    auto module = makeModule();
    module->setInfo(m_server.url(QStringLiteral("/probe/board.html#quiet")));
    // "connected" is set before the page would announce itself, and "#quiet" keeps it from doing
    // so, so the bridge works but the page has not asked for its state.
    QVERIFY(waitForTitle(module.get(), QStringLiteral("connected")));
    CoursewareManagerBase *room = CoursewareManagerBase::current();
    // The state is sent before the value. Had it reached the page, it would be the first recorded
    // call and the update the second.
    emit room->onInitData(QStringLiteral(R"({"2,3":"1"})"));
    emit room->onUpdateData(QStringLiteral("turn"), QStringLiteral("2"));
    QVERIFY(waitForTitle(module.get(), QStringLiteral("calls 1")));
    QCOMPARE(probeCalls(module.get()),
             QJsonArray { call("update", QJsonObject { { "key", "turn" }, { "value", "2" } }) });
}

// A page that is ready is kept when the module is hidden: showing it again must neither load it
// anew nor hand it the state a second time.
void TestChessBoardModule::hidingAndShowingKeepsAReadyPage()
{
    auto module = makeModule();
    module->setInfo(m_server.url(QStringLiteral("/probe/board.html")));
    QVERIFY(waitForTitle(module.get(), QStringLiteral("calls 1")));
    // Made after the first load has finished, so it counts only loads caused by hiding and
    // showing.
    QSignalSpy loads(viewOf(module.get()), &DWebEngineView::loadStarted);
    RoomcoreTesting::clearJournal();
    module->hide();
    module->show();
    QStringList actions;
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls(
             QStringLiteral("ActionTracting"), QStringLiteral("sendTeacherAction")))
        actions << entry.args.value(0).toString();
    // Hiding sends the action "9" and showing sends "8", in this order and once each.
    QCOMPARE(actions, (QStringList { "9", "8" }));
    QTest::qWait(300); // a load would have started by now
    QCOMPARE(loads.size(), 0);
    // Still the one call from the first load, so the state was not sent again.
    QCOMPARE(probeCalls(module.get()).size(), 1);
}

// Teacher and student run in one process, each with a module of its own on the real chess page.
// The first move checks that a latecomer gets the room's stored state, the second that a change
// reaches a board which is already open.
void TestChessBoardModule::teachersMovesReachTheStudentsBoard()
{
    const QString page = m_server.url(QStringLiteral("/web/chess/index.html?mode=free"));
    // Reads one square from the page's own board: upper case is the side at the bottom, lower case
    // the side at the top, and "." an empty square.
    const auto pieceAt = [](QWidget *module, int row, int column) {
        return evaluate(module, QStringLiteral("cells[%1][%2]").arg(row).arg(column)).toString();
    };
    beTeacher();
    // The room has to know the board before the pages open, because its state is what they ask
    // for.
    TeacherCoursewareManager::instance()->setUrl(page, QStringLiteral("Chess"));
    RoomcoreTesting::settleSync();
    // Listens before the teacher's module exists, so that the handover of the state cannot be
    // missed.
    QSignalSpy handedOver(TeacherCoursewareManager::instance(), &CoursewareManagerBase::onInitData);
    auto teacher = makeModule();
    teacher->setInfo(page);
    QVERIFY(waitForTitle(teacher.get(), QStringLiteral("Chess")));
    // The room's state has gone to the page, which asked for it once ready.  The room hands
    // it over from the event loop, a turn after it was asked: a move made in between would
    // be undone when the state arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!handedOver.isEmpty(), kWaitMs);
    // The teacher moves the king's pawn two squares on his page.
    evaluate(teacher.get(), QStringLiteral("pick(6, 4); pick(4, 4); true"));
    QCOMPARE(pieceAt(teacher.get(), 4, 4), QStringLiteral("P"));

    // A student who comes later finds the move on his board.
    beStudent();
    // Built after the switch to the student, and after the move, so the move can reach it only
    // through what the room has kept.
    auto student = makeModule();
    student->setInfo(page);
    QTRY_COMPARE_WITH_TIMEOUT(pieceAt(student.get(), 4, 4), QStringLiteral("P"), kWaitMs);
    // The square that the pawn left must be empty too, since a move changes two squares.
    QCOMPARE(pieceAt(student.get(), 6, 4), QStringLiteral("."));

    // The teacher's next move reaches the student's board as it is made.
    beTeacher();
    evaluate(teacher.get(), QStringLiteral("pick(1, 3); pick(3, 3); true"));
    QTRY_COMPARE_WITH_TIMEOUT(pieceAt(student.get(), 3, 3), QStringLiteral("p"), kWaitMs);
    QCOMPARE(pieceAt(student.get(), 1, 3), QStringLiteral("."));
    // The moves were made with picks on the teacher's page, and no selection may be left over on
    // the student's.
    QCOMPARE(evaluate(student.get(), QStringLiteral("picked === null")).toBool(), true);
}

// Besides schemes that run or show something by themselves, ftp is refused too, although it names
// a server.
void TestChessBoardModule::onlyWebAddressesAreLoaded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("http") << m_server.url(QStringLiteral("/probe/board.html")) << true;
    QTest::newRow("a file") << "file:///etc/passwd" << false;
    QTest::newRow("a script") << "javascript:document.title='pwned'" << false;
    QTest::newRow("data") << "data:text/html,<title>pwned</title>" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/board.html" << false;
}

void TestChessBoardModule::onlyWebAddressesAreLoaded()
{
    QFETCH(QString, address);
    QFETCH(bool, loaded);
    // A student's address is loaded without the client tag, so the module's url() can be compared
    // with the address as given.
    beStudent();
    auto module = makeModule();
    // Listens before the address is set, so that a load starting at once is counted.
    QSignalSpy starts(viewOf(module.get()), &DWebEngineView::loadStarted);
    module->setInfo(address);
    if (loaded) {
        QVERIFY(waitForTitle(module.get(), QStringLiteral("calls 1")));
        QCOMPARE(module->url(), address);
        return;
    }
    // A refused address is not even remembered: url() stays as empty as before the call.
    QCOMPARE(module->url(), QString());
    QTest::qWait(300); // a load would have started by now
    QCOMPARE(starts.size(), 0);
    QVERIFY(viewOf(module.get())->title() != QLatin1String("pwned"));
}

// The room's chess address has mode=free, yet the page with mode=puzzle counts as chess all the
// same. An empty path clears the page; after a chess page this leaves chess mode on, and the last
// report is still that of the chess page.
void TestChessBoardModule::chessModeFollowsThePage_data()
{
    QTest::addColumn<QStringList>("pages"); // paths on the test server, "" for none
    QTest::addColumn<bool>("chess");
    QTest::addColumn<QString>("reported"); // the type of the last load report

    QTest::newRow("a chess page") << QStringList { "/web/chess/index.html?mode=puzzle" } << true
                                  << "chess";
    QTest::newRow("a Go page") << QStringList { "/web/go/index.html" } << false << "weiqi";
    QTest::newRow("a Go page after a chess page")
        << QStringList { "/web/chess/index.html?mode=free", "/web/go/index.html" } << false
        << "weiqi";
    QTest::newRow("cleared between them")
        << QStringList { "/web/chess/index.html?mode=free", "", "/web/go/index.html" } << false
        << "weiqi";
    QTest::newRow("cleared after a chess page")
        << QStringList { "/web/chess/index.html?mode=free", "" } << true << "chess";
}

// Opens the pages one after the other in a single module, then checks the room's chess mode and
// the type named in the last load report.
void TestChessBoardModule::chessModeFollowsThePage()
{
    QFETCH(QStringList, pages);
    QFETCH(bool, chess);
    QFETCH(QString, reported);
    auto module = makeModule();
    for (const QString &path : pages) {
        module->setInfo(path.isEmpty() ? QString() : m_server.url(path));
        // Lets the room take in this page before the next one, so that the mode at the end is that
        // of the last step.
        RoomcoreTesting::settleSync();
    }
    QCOMPARE(RoomStatusManager::instance()->isChessMode(), chess);
    QString type;
    for (const Stavelog::Report &report : RoomcoreTesting::reports()) {
        // Later reports overwrite earlier ones, so the last start counts. Clearing the page must
        // not add a start: the row that ends with "" still expects "chess".
        if (report.event == QLatin1String("load_url_start"))
            type = QJsonDocument::fromJson(report.json.toUtf8()).object().value("type").toString();
    }
    QCOMPARE(type, reported);
    // Chess mode ends with the module, even when its last page was a chess page; the room learns
    // of it once it has settled.
    module.reset();
    RoomcoreTesting::settleSync();
    QVERIFY(!RoomStatusManager::instance()->isChessMode());
}

// The tag is the whole query when the page has none, and follows the page's own query after "&"
// otherwise. A student's address goes out as it is.
void TestChessBoardModule::teachersAddressCarriesTheClientTag_data()
{
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("query"); // as the server received it
    QTest::newRow("teacher, no query") << true << "/web/go/index.html"
                                       << "keyfrom=hobiClassTeacher.2.15.1";
    QTest::newRow("teacher, a query") << true << "/web/chess/index.html?mode=free"
                                      << "mode=free&keyfrom=hobiClassTeacher.2.15.1";
    QTest::newRow("student") << false << "/web/chess/index.html?mode=free"
                             << "mode=free";
}

void TestChessBoardModule::teachersAddressCarriesTheClientTag()
{
    QFETCH(bool, teacher);
    QFETCH(QString, page);
    QFETCH(QString, query);
    teacher ? beTeacher() : beStudent();
    // The server is shared by the whole class and keeps old requests for the same paths, so they
    // are cleared before this row's page is asked for.
    m_server.clearReceived();
    auto module = makeModule();
    module->setInfo(m_server.url(page));
    // The server files its requests by path alone: "/web/chess/index.html?mode=free" is looked up
    // as "/web/chess/index.html".
    const QString path = page.section(QLatin1Char('?'), 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.received(path).isEmpty(), kWaitMs);
    // Compares what arrived at the server, so the tag is checked on the wire and not just in the
    // module.
    QCOMPARE(QString::fromUtf8(m_server.received(path).first().query), query);
    QTRY_VERIFY_WITH_TIMEOUT(!RoomcoreTesting::reports().isEmpty(), kWaitMs);
    // The reports name the page as the room did, without the tag.
    const Stavelog::Report start = RoomcoreTesting::reports().first();
    QCOMPARE(start.event, QStringLiteral("load_url_start"));
    QCOMPARE(QJsonDocument::fromJson(start.json.toUtf8()).object().value("url").toString(),
             m_server.url(page));
}

// "plays" and "told" part ways in the row where the permission is taken back: the student can no
// longer play, but the notice shown when she was let is still there. Permission for another
// student changes neither.
void TestChessBoardModule::studentPlaysOnlyWhenLet_data()
{
    QTest::addColumn<bool>("letFirst"); // the teacher's word came before the page was made
    QTest::addColumn<QStringList>("words"); // "+id" lets the student play, "-id" ends it
    QTest::addColumn<bool>("plays");
    QTest::addColumn<bool>("told");
    QTest::newRow("never let") << false << QStringList {} << false << false;
    QTest::newRow("let before") << true << QStringList {} << true << true;
    QTest::newRow("let later") << false << QStringList { "+s-1" } << true << true;
    QTest::newRow("let and stopped") << false << QStringList { "+s-1", "-s-1" } << false << true;
    QTest::newRow("another student let") << false << QStringList { "+s-2" } << false << false;
}

void TestChessBoardModule::studentPlaysOnlyWhenLet()
{
    QFETCH(bool, letFirst);
    QFETCH(QStringList, words);
    QFETCH(bool, plays);
    QFETCH(bool, told);
    // Plays the teacher's message as if it came from the room: who it is about, and whether the
    // permission is given or taken back.
    const auto say = [](const QString &userId, bool add) {
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("courseware"),
                                           QStringLiteral("auth"),
                                           { { "userId", userId }, { "add", add } });
    };
    beStudent();
    // Said before the module exists, so the module has to look up the permission when it is made
    // and cannot rely on hearing it change.
    if (letFirst)
        say(kStudent, true);
    auto module = makeModule();
    // The sign is split from the id: "+s-1" becomes user s-1 with add true, and "-s-1" the same
    // user with add false.
    for (const QString &word : words)
        say(word.mid(1), word.startsWith(QLatin1Char('+')));
    // A student who may not play still sees the board: the view stays, but the mouse goes through
    // it.
    QCOMPARE(!viewOf(module.get())->testAttribute(Qt::WA_TransparentForMouseEvents), plays);
    // Relies on init() having removed the toasts of earlier rows.
    QCOMPARE(Toasts::texts().contains(QStringLiteral("You have been authorized")), told);
}

QTEST_MAIN(TestChessBoardModule)
#include "tst_chessboardmodule.moc"
