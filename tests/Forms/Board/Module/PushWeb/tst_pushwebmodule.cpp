// The pushed web page with pages of the test's own in a real web engine: what each role
// sees around the page, the load reports (a reload, a failure, the first load's
// watchdog), a Go quiz page asking for its analysis, and addresses other than web pages
// refused.

#include "Forms/Board/Module/PushWeb/pushwebmodule.h"

#include "BaseWidgets/dwebpagepolicy.h"
#include "BaseWidgets/dwebengineview.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The upper limit for waiting on the web engine. The waits end as soon as their condition holds,
// so a passing test does not take this long.
constexpr int kWaitMs = 30000;

// Says it is connected in its title; "#quiz" in the address: asks for a quiz analysis.
const char kPage[] = R"(<html><head><title>loading</title></head><body><p>pushed</p>
<script>
window.addEventListener('load', function () {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    document.title = 'connected';
    if (location.hash === '#quiz')
      channel.objects.bridge.analyseQuiz({ board: '9x9', level: 3 });
  });
});
</script></body></html>)";

// The module's web view, found by its type, so the module needs no accessor for it.
DWebEngineView *viewOf(QWidget *module)
{
    return module->findChild<DWebEngineView *>();
}

// Finds a widget by its object name, or gives null, which the caller has to check before using it.
QWidget *child(QWidget *module, const char *name)
{
    return module->findChild<QWidget *>(QLatin1String(name));
}

// The remote-log reports of that event, as JSON objects, oldest first.
QList<QJsonObject> reports(const QString &event)
{
    // Parses the reports afresh at each call, so that a waiting macro can call this again and see
    // reports that have come in since.
    QList<QJsonObject> found;
    for (const Stavelog::Report &report : RoomcoreTesting::reports()) {
        if (report.event == event)
            found << QJsonDocument::fromJson(report.json.toUtf8()).object();
    }
    return found;
}

} // namespace

// One local server answers for the whole class, while init() resets the room before each test and
// each data row. The tests can therefore count reports and calls from zero.
class TestPushWebModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void eachRoleSeesItsControls_data();
    void eachRoleSeesItsControls();
    void loadsAreReported_data();
    void loadsAreReported();
    void theFirstLoadsWatchdogIsReported();
    void quizPageAsksForItsAnalysis_data();
    void quizPageAsksForItsAnalysis();
    void onlyWebPagesAreLoaded_data();
    void onlyWebPagesAreLoaded();

private:
    std::unique_ptr<PushWebModule> makeModule(bool teacher);

    LocalHttpServer m_server;
};

void TestPushWebModule::initTestCase()
{
    DpiUtil::init();
    QVERIFY(m_server.start());
    m_server.serve(QStringLiteral("/page.html"), kPage, 200, "text/html; charset=utf-8");
    // A request for this page gets no answer, which keeps the load going until the watchdog ends
    // it.
    m_server.neverAnswer(QStringLiteral("/slow.html"));
    // Set before the first module is made, and for the whole program, so the views created later
    // start with this filter.
    DWebPagePolicy::setDefaultNavigationFilter(DWebNavigationFilter());
}

// The teacher's id matches the user id that makeModule(true) sets, so that user is the room's own
// teacher.
void TestPushWebModule::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
}

// Sets the role and the user before the module is built and shown, so the module is built for that
// role. The caller owns the result, and the role stays set after the module has gone.
std::unique_ptr<PushWebModule> TestPushWebModule::makeModule(bool teacher)
{
    UserManager::instance()->setRole(teacher ? 1 : 0);
    UserManager::instance()->setUserId(teacher ? QStringLiteral("t-1") : QStringLiteral("s-1"));
    auto module = std::make_unique<PushWebModule>();
    module->resize(680, 600);
    module->show();
    return module;
}

void TestPushWebModule::eachRoleSeesItsControls_data()
{
    QTest::addColumn<bool>("teacher");
    QTest::newRow("teacher") << true;
    QTest::newRow("student") << false;
}

// The teacher gets a title bar with a button that closes the page; a student gets no bar but a
// button over the page that hides it. The clicks are judged by the signals they send.
void TestPushWebModule::eachRoleSeesItsControls()
{
    QFETCH(bool, teacher);
    auto module = makeModule(teacher);
    QSignalSpy closes(module.get(), &PushWebModule::onClose);
    QSignalSpy hides(module.get(), &PushWebModule::onHide);
    module->showPushWeb(m_server.url(QStringLiteral("/page.html")), QStringLiteral("Fractions"));
    QVERIFY(QTest::qWaitForWindowExposed(module.get()));

    QWidget *titleBar = child(module.get(), "titleBar");
    auto *exit = qobject_cast<QPushButton *>(child(module.get(), "btnExitWeb"));
    auto *hide = qobject_cast<QPushButton *>(child(module.get(), "btnHidePushWeb"));
    // Both roles have all three widgets, and only their visibility differs, so a missing one is an
    // error in either row.
    QVERIFY(titleBar && exit && hide);
    QCOMPARE(titleBar->isVisible(), teacher);
    QCOMPARE(hide->isVisible(), !teacher);
    DWebEngineView *view = viewOf(module.get());
    if (teacher) {
        QCOMPARE(module->findChild<QLabel *>(QStringLiteral("title"))->text(),
                 QStringLiteral("Fractions"));
        QCOMPARE(titleBar->height(), 40);
        QCOMPARE(view->mapTo(module.get(), QPoint(0, 0)).y(), 40); // the page under the bar
        QTest::mouseClick(exit, Qt::LeftButton);
        QCOMPARE(closes.size(), 1);
    } else {
        // At the middle of the page's right edge, over the page.
        const QRect place(hide->mapTo(module.get(), QPoint(0, 0)), hide->size());
        QCOMPARE(place.size(), QSize(72, 64));
        // QRect::right() is the last pixel inside the rectangle, one less than left plus width: at
        // a module width of 680 it is 679.
        QCOMPARE(place.right(), module->width() - 1);
        // Allows one pixel of rounding. In a module 600 high the button's top is at 268 and its
        // last row at 331, whose centre comes out as 299 and not 300.
        QVERIFY(qAbs(place.center().y() - module->height() / 2) <= 1);
        // The view fills the whole module, so the button lies over the page and takes no room from
        // it.
        QCOMPARE(view->geometry(), module->rect());
        QTest::mouseClick(hide, Qt::LeftButton);
        QCOMPARE(hides.size(), 1);
    }
}

void TestPushWebModule::loadsAreReported_data()
{
    QTest::addColumn<QString>("path"); // on the test's server; "refused" for a closed port
    QTest::addColumn<int>("pushes");
    QTest::addColumn<bool>("success");
    QTest::newRow("a page") << "/page.html" << 1 << true;
    // The address does not change between the pushes, yet the second push must load the page again
    // and be reported again.
    QTest::newRow("the same page pushed again loads again") << "/page.html" << 2 << true;
    QTest::newRow("a server that is not there") << "refused" << 1 << false;
}

void TestPushWebModule::loadsAreReported()
{
    QFETCH(QString, path);
    QFETCH(int, pushes);
    QFETCH(bool, success);
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // quickly and the load fails without any outside network.
    const QString url = path == QLatin1String("refused")
        ? QStringLiteral("http://127.0.0.1:1/page.html")
        : m_server.url(path);
    auto module = makeModule(false);
    for (int push = 1; push <= pushes; ++push) {
        module->showPushWeb(url, QStringLiteral("Fractions"));
        // Waits for the finish of this push before the next one, so that the loads do not overlap
        // and the number of finishes equals the number of pushes.
        QTRY_COMPARE_WITH_TIMEOUT(reports(QStringLiteral("load_url_finish")).size(), push, kWaitMs);
    }
    const QList<QJsonObject> starts = reports(QStringLiteral("load_url_start"));
    QCOMPARE(starts.size(), pushes);
    // Compares whole objects, so an added or missing field fails the test as well as a wrong
    // value.
    for (const QJsonObject &start : starts)
        QCOMPARE(start, (QJsonObject { { "type", "pushweb" }, { "url", url } }));
    QJsonObject finish = reports(QStringLiteral("load_url_finish")).last();
    QVERIFY(finish.value("cost").toDouble() >= 0);
    // The time taken differs from run to run, so it is only checked to be there and not negative,
    // then removed before the exact comparison.
    finish.remove(QStringLiteral("cost"));
    QJsonObject expected { { "type", "pushweb" }, { "success", success }, { "url", url } };
    // A failure carries three more fields than a success, and a refused connection is reported as
    // "unknown" with the code -1.
    if (!success) {
        expected.insert(QStringLiteral("started"), true);
        expected.insert(QStringLiteral("error_code"), -1);
        expected.insert(QStringLiteral("error_msg"), QStringLiteral("unknown"));
    }
    QCOMPARE(finish, expected);
}

// Keeps two clocks apart. The watchdog runs for 300 real milliseconds, while the cost is taken
// from the room's server time, which the test moves by hand: 1020000 - 1000000 gives exactly
// 20000.
void TestPushWebModule::theFirstLoadsWatchdogIsReported()
{
    auto module = makeModule(false);
    // Set before the page is pushed, because the limit applies to the view's first load.
    viewOf(module.get())->setFirstLoadTimeout(300);
    RoomcoreTesting::setServerTime(1000000);
    const QString url = m_server.url(QStringLiteral("/slow.html"));
    module->showPushWeb(url, QString());
    // Moved after the push, so that the load's start was noted at the old time and the difference
    // shows up in the cost.
    RoomcoreTesting::advanceServerTime(20000);
    QTRY_COMPARE_WITH_TIMEOUT(reports(QStringLiteral("load_url_finish")).size(), 1, kWaitMs);
    QCOMPARE(reports(QStringLiteral("load_url_finish")).first(),
             (QJsonObject { { "type", "pushweb" },
                            { "success", false },
                            { "url", url },
                            { "started", true },
                            { "error_code", -1 },
                            { "error_msg", "timeout" },
                            { "cost", 20000 } }));
}

void TestPushWebModule::quizPageAsksForItsAnalysis_data()
{
    QTest::addColumn<bool>("teacher");
    QTest::newRow("teacher") << true;
    QTest::newRow("student") << false;
}

// The page calls analyseQuiz() on the bridge by itself once it is connected. For a teacher that
// hides the page and asks the room once; for a student it must do neither.
void TestPushWebModule::quizPageAsksForItsAnalysis()
{
    QFETCH(bool, teacher);
    auto module = makeModule(teacher);
    QSignalSpy hides(module.get(), &PushWebModule::onHide);
    // The part after "#" is not sent to the server, so the same page is served, and its script
    // finds "#quiz" in its own location.
    module->showPushWeb(m_server.url(QStringLiteral("/page.html#quiz")), QString());
    // The page sets this title just before its call, so the title proves the connection but not
    // yet the call, which is waited for separately.
    QTRY_COMPARE_WITH_TIMEOUT(viewOf(module.get())->title(), QStringLiteral("connected"), kWaitMs);
    if (teacher) {
        QTRY_COMPARE_WITH_TIMEOUT(hides.size(), 1, kWaitMs);
        const QVector<RoomJournal::Entry> asked = RoomcoreTesting::calls(
            QStringLiteral("TeacherCoursewareManager"), QStringLiteral("analyseWeiqiQuiz"));
        QCOMPARE(asked.size(), 1);
        return;
    }
    // A student's page has nobody to ask: the call goes nowhere.
    QTest::qWait(300);
    QCOMPARE(hides.size(), 0);
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("TeacherCoursewareManager"),
                                        QStringLiteral("analyseWeiqiQuiz")));
}

// Schemes other than http and https. Two of the rows would change the page's title if they were
// run or shown.
void TestPushWebModule::onlyWebPagesAreLoaded_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("a file") << "file:///etc/passwd";
    QTest::newRow("a script") << "javascript:document.title='pwned'";
    QTest::newRow("data") << "data:text/html,<title>pwned</title>";
}

void TestPushWebModule::onlyWebPagesAreLoaded()
{
    QFETCH(QString, address);
    auto module = makeModule(false);
    // Listens before the address is pushed, so that a load starting at once is not missed.
    QSignalSpy starts(viewOf(module.get()), &DWebEngineView::loadStarted);
    module->showPushWeb(address, QString());
    QTest::qWait(300); // a load would have started by now
    QCOMPARE(starts.size(), 0);
    // The view must not have taken the address at all, so its own address is still empty.
    QVERIFY(viewOf(module.get())->url().isEmpty());
}

QTEST_MAIN(TestPushWebModule)
#include "tst_pushwebmodule.moc"
