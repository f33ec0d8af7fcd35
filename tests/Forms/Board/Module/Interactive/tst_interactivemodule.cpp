// The interactive questions page of the teacher and of a student in a real web engine,
// against a class server of the test's own: the navigator over the question list, the
// question record asked for and the page pushed (or nothing, on every kind of refusal),
// a request left unanswered, the look at one student's answer, our page calling the
// bridge with hostile text, addresses that are not web pages, and what a page going away
// leaves of the class's pushed page.

#include "Forms/Board/Module/Interactive/interactivemodule.h"

#include "Forms/Board/Module/Interactive/interactjsbridge.h"
#include "Forms/Board/Module/Interactive/lookovertip.h"
#include "Forms/ClassRoom/interactiveplainwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "BaseWidgets/dwebengineview.h"
#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <memory>

namespace {

// An upper bound, not a delay: the polling waits return as soon as their condition holds, so the
// full 20 seconds pass only when a test is about to fail.
constexpr int kWaitMs = 20000;
// The same constant is used to set the reply, to leave a request unanswered and to count or read
// requests, so the path served and the path checked cannot drift apart.
const char kCreate[] = "/pc/teacher/createExamQuestionId";

// One arg() call fills both %1 markers, the title and the heading. The text goes in without HTML
// escaping, which suits the fixed paths that init() passes.
QByteArray page(const QString &title)
{
    return QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head>"
                          "<body><h1>%1</h1></body></html>")
        .arg(title)
        .toUtf8();
}

// The reply that lets a question be sent: code 200, a question id as a JSON number and an
// interaction id. The rows of refusedRecordSendsNothing_data() each break one of these conditions
// or the reply as a whole.
QByteArray created(int questionId, const QString &interactId)
{
    return QJsonDocument(QJsonObject { { "code", 200 },
                                       { "message", "success" },
                                       { "data",
                                         QJsonObject { { "questionId", questionId },
                                                       { "interactId", interactId } } } })
        .toJson(QJsonDocument::Compact);
}

// Counts over the whole report list, so callers compare running totals within a test: 1 after the
// question's page has loaded, 2 after a student's answer has loaded too.
int reportsOf(const QString &event)
{
    int count = 0;
    for (const Stavelog::Report &report : RoomcoreTesting::reports())
        count += report.event == event ? 1 : 0;
    return count;
}

// Keeps only the "push" messages of the "pushweb" channel; a "pushEnd" travels on the same channel
// and must not be taken for a pushed page.
QStringList pushedUrls()
{
    QStringList urls;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("pushweb")))
        if (message.type == QLatin1String("push"))
            urls << message.body.value(QStringLiteral("url")).toString();
    return urls;
}

// The temporary QSettings is destroyed at the end of the statement and writes its value to the
// file then, so the setting is on disk before the caller goes on. Call it before making the
// module. The value lasts for one test, because init() removes the file.
void setTestSetting(const QString &key, const QVariant &value)
{
    QDir().mkpath(PathUtil::getClassAppDataDir());
    QSettings(QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini")),
              QSettings::IniFormat)
        .setValue(key, value);
}

// Looks the dialog up afresh on each call, so the result also serves as the test for whether it is
// open. Do not keep the pointer across a close: the dialog is deleted by then.
QWidget *resultDialog()
{
    return WindowsManager::findWidget(WindowName::InteractiveResultDialog);
}

} // namespace

// Each test gets a new server, class model and list of three questions from init(), but makes the
// module itself through makeModule(), because role, questions, preview flag and settings must be
// in place before that. The module is then driven through its real buttons, found by object name,
// and judged by what the server received, what the journal recorded and which address the web view
// shows.
class TestInteractiveModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void navigatorFollowsTheQuestion_data();
    void navigatorFollowsTheQuestion();
    void stepsLoadTheNextPageAndPublishTheIndex();
    void questionAddress_data();
    void questionAddress();
    void sendMakesTheRecordAndPushesThePage();
    void refusedRecordSendsNothing_data();
    void refusedRecordSendsNothing();
    void unansweredRequestEndsAndSaysSo();
    void lookingOverOneStudent();
    void pageCallsTheBridgeWithHostileText();
    void addressesThatAreNotWebPagesAreRefused_data();
    void addressesThatAreNotWebPagesAreRefused();
    void pageGoingAwayAndTheClassPush_data();
    void pageGoingAwayAndTheClassPush();

private:
    void setQuestions(const QStringList &urls);
    std::unique_ptr<InteractiveModule> makeModule(int role);
    DWebEngineView *view() const;
    QToolButton *button(const char *name) const;
    QString label() const;
    // Clicks "send" once the navigator takes it.
    bool send();

    // Declared before m_module so that the server also outlives the module when the test object
    // itself is destroyed, the same order that cleanup() keeps.
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<InteractiveModule> m_module;
};

void TestInteractiveModule::initTestCase()
{
    DpiUtil::init();
}

// Runs before every test function and every data row. The order matters: the room is reset before
// anything is put into it, the server runs before its addresses are composed, and the class model
// is set before setQuestions() writes into it.
void TestInteractiveModule::init()
{
    RoomcoreTesting::resetRoom();
    // Without this the 400 ms timeout written by unansweredRequestEndsAndSaysSo() would stay on
    // disk and apply to later tests, and even to the next run.
    QFile::remove(QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini")));
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    for (const char *name : { "/q1.html", "/q2.html", "/q3.html", "/answer.html" })
        m_server->serve(QLatin1String(name), page(QLatin1String(name)), 200, "text/html");
    // Sends the module's own requests to the test server, which is how the POST to kCreate can be
    // answered and inspected there.
    DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
    // These ids come back in the checks: liveId in the body of the record request, courseId and
    // lessonId in the query of the pushed address.
    auto model = std::make_shared<ClassroomModel>();
    model->liveId = 10001;
    model->courseId = 301;
    model->lessonId = 4001;
    DataCenter::instance()->setClassroomModel(model);
    setQuestions(
        { m_server->url("/q1.html"), m_server->url("/q2.html"), m_server->url("/q3.html") });
}

// Also runs after a failed test, which may have stopped with the result dialog still open. The
// dialog goes first, so that the next test does not find it, then the module, whose web view may
// still be loading, and last the server it loads from.
void TestInteractiveModule::cleanup()
{
    if (QWidget *dialog = resultDialog())
        delete dialog;
    m_module.reset();
    m_server.reset();
}

// Replaces the whole list. The number is taken before the item is appended, so numbering starts at
// 1: the third address gets number 3, "Q3" and "Question 3". The addresses are not checked here,
// which lets a test put in one that must be refused.
void TestInteractiveModule::setQuestions(const QStringList &urls)
{
    QVector<ClassroomModel::QuestionItem> list;
    for (const QString &url : urls) {
        ClassroomModel::QuestionItem item;
        item.pageUrl = url;
        item.number = list.size() + 1;
        item.placeholder = QStringLiteral("Q%1").arg(item.number);
        item.title = QStringLiteral("Question %1").arg(item.number);
        list << item;
    }
    DataCenter::instance()->getClassroomModel()->questionList = list;
}

// Role 1 is the teacher and 0 a student, and it is set before the constructor runs. The module has
// no parent, so the returned pointer is its only owner. It has to be shown, because isVisible() on
// its child widgets is false while their window is hidden.
std::unique_ptr<InteractiveModule> TestInteractiveModule::makeModule(int role)
{
    UserManager::instance()->setRole(role);
    auto module = std::make_unique<InteractiveModule>(nullptr);
    module->resize(900, 560);
    module->show();
    return module;
}

// These lookups go by object name, which ties the tests to the names given in the module:
// findChild() returns null for a name that no child has.
DWebEngineView *TestInteractiveModule::view() const
{
    return m_module->findChild<DWebEngineView *>(QStringLiteral("interactiveWebView"));
}

QToolButton *TestInteractiveModule::button(const char *name) const
{
    return m_module->findChild<QToolButton *>(QLatin1String(name));
}

QString TestInteractiveModule::label() const
{
    return m_module->findChild<QLabel *>(QStringLiteral("label"))->text();
}

// The wait is needed because click() on a disabled button does nothing, and the navigator is
// locked at the start and after a step. Returns false if the button stays disabled for kWaitMs, so
// callers wrap it in QVERIFY.
bool TestInteractiveModule::send()
{
    QToolButton *sendButton = button("send");
    if (!QTest::qWaitFor([sendButton] { return sendButton->isEnabled(); }, kWaitMs))
        return false;
    sendButton->click();
    return true;
}

// The index counts from 0 and the place shown from 1, so index 1 of 3 reads "2/3". "previous" is
// open from the second question on, "next" up to the last but one, and a preview class may step
// but not send.
void TestInteractiveModule::navigatorFollowsTheQuestion_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("sendable");
    QTest::newRow("one question") << 1 << 0 << false << "1/1" << false << false << true;
    QTest::newRow("first of three") << 3 << 0 << false << "1/3" << false << true << true;
    QTest::newRow("middle of three") << 3 << 1 << false << "2/3" << true << true << true;
    QTest::newRow("last of three") << 3 << 2 << false << "3/3" << true << false << true;
    QTest::newRow("preview class") << 3 << 1 << true << "2/3" << true << true << false;
}

void TestInteractiveModule::navigatorFollowsTheQuestion()
{
    QFETCH(int, questions);
    QFETCH(int, index);
    QFETCH(bool, preview);
    QStringList urls;
    for (int i = 1; i <= questions; ++i)
        urls << m_server->url(QStringLiteral("/q%1.html").arg(i));
    setQuestions(urls);
    // Set after setQuestions() and before the module is made, so the module meets the class
    // already in its final state.
    DataCenter::instance()->getClassroomModel()->preview = preview;
    m_module = makeModule(1);
    QVERIFY2(!button("send")->isEnabled(), "the navigator starts locked");
    // Ends the starting lock at once, so the label and buttons are checked without a wait; only
    // the page load, which is asynchronous, needs one.
    m_module->restoreIndex(index);
    QTEST(label(), "place");
    QTEST(button("previous")->isEnabled(), "previous");
    QTEST(button("next")->isEnabled(), "next");
    QTEST(button("send")->isEnabled(), "sendable");
    QVERIFY(button("plain")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), urls.at(index), kWaitMs);
}

// Two ways to change the question are compared: a step locks the navigator for a while, a pick in
// the grid does not. Both publish the new index exactly once.
void TestInteractiveModule::stepsLoadTheNextPageAndPublishTheIndex()
{
    m_module = makeModule(1);
    m_module->restoreIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), m_server->url("/q1.html"), kWaitMs);
    // Drops what restoreIndex() may have recorded, so the count below belongs to the click alone.
    RoomcoreTesting::clearJournal();
    button("next")->click();
    QCOMPARE(label(), QStringLiteral("2/3"));
    // Checked straight after the click, while the lock still holds; "previous" and "next" would
    // both be open on the middle question otherwise.
    for (const char *name : { "previous", "next", "plain", "send" })
        QVERIFY2(!button(name)->isEnabled(), name);
    const auto published = RoomcoreTesting::calls("TeacherInteractiveManager", "setIndex");
    QCOMPARE(published.size(), 1);
    // The published index counts from 0: 1 here stands beside the label "2/3".
    QCOMPARE(published.first().args.value(0).toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), m_server->url("/q2.html"), kWaitMs);
    // The lock ends by itself; then both directions are open in the middle.
    QTRY_VERIFY_WITH_TIMEOUT(button("previous")->isEnabled(), kWaitMs);
    QVERIFY(button("next")->isEnabled());
    QVERIFY(button("send")->isEnabled());
    // A pick in the grid selects that question for everybody and hides the grid.
    auto *grid = m_module->findChild<InteractivePlainWidget *>();
    button("plain")->click();
    QVERIFY(grid->isVisible());
    RoomcoreTesting::clearJournal();
    // Emits the grid's own signal in place of a mouse click, so the check does not depend on where
    // the thumbnails lie. The argument counts from 0, so 2 gives "3/3".
    emit grid->sigItemClick(2); // the third thumbnail
    QVERIFY(!grid->isVisible());
    QCOMPARE(label(), QStringLiteral("3/3"));
    QVERIFY(button("previous")->isEnabled());
    QVERIFY(!button("next")->isEnabled());
    QCOMPARE(RoomcoreTesting::calls("TeacherInteractiveManager", "setIndex").size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), m_server->url("/q3.html"), kWaitMs);
}

// The expected texts fix the order of the parameters: the page's own query, interactId,
// questionId, courseId, lessonId, isLive.
void TestInteractiveModule::questionAddress_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("interactId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain page")
        << "https://c.example/q.html"
        << "I7"
        << "https://c.example/q.html?interactId=I7&questionId=9&courseId=301"
           "&lessonId=4001&isLive=true";
    // The page's own questionId=7 stays and the 9 passed in is not added, so the parameter does
    // not appear twice.
    QTest::newRow("page naming its question")
        << "https://c.example/q.html?a=1&questionId=7"
        << "I7"
        << "https://c.example/q.html?a=1&questionId=7&interactId=I7&courseId=301&lessonId=4001"
           "&isLive=true";
    QTest::newRow("blanks around") << "  https://c.example/q.html \t"
                                   << "I7"
                                   << "https://c.example/q.html?interactId=I7&questionId=9"
                                      "&courseId=301&lessonId=4001&isLive=true";
    // Left as they are, these characters would split the value or cut the query short, so
    // "a&b=c#d+e" becomes a%26b%3Dc%23d%2Be. The "+" is encoded too, because many form decoders
    // read it as a blank.
    QTest::newRow("id holding delimiters")
        << "https://c.example/q.html"
        << "a&b=c#d+e"
        << "https://c.example/q.html?interactId=a%26b%3Dc%23d%2Be&questionId=9&courseId=301"
           "&lessonId=4001&isLive=true";
    // The query has to go in before the "#": text appended after it would belong to the fragment
    // and not reach the server.
    QTest::newRow("page with a fragment")
        << "https://c.example/q.html#/item"
        << "I7"
        << "https://c.example/q.html?interactId=I7&questionId=9&courseId=301&lessonId=4001"
           "&isLive=true#/item";
}

void TestInteractiveModule::questionAddress()
{
    QFETCH(QString, page);
    QFETCH(QString, interactId);
    QTEST(InteractiveModule::composeQuestionUrl(page, interactId, 9, 301, 4001), "expected");
}

// Follows one question from the click to its end: the record request, the pushed address built
// from the reply, the state held by the manager, and the closing of the dialog, which undoes that
// state.
void TestInteractiveModule::sendMakesTheRecordAndPushesThePage()
{
    m_server->serve(QLatin1String(kCreate), created(5, QStringLiteral("interact-5")), 200,
                    "application/json");
    m_module = makeModule(1);
    m_module->restoreIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), m_server->url("/q2.html"), kWaitMs);
    QVERIFY(send());
    // The dialog is the sign that the reply has been handled, so the checks that follow need no
    // waits of their own.
    QTRY_VERIFY_WITH_TIMEOUT(resultDialog(), kWaitMs);

    const auto requests = m_server->received(QLatin1String(kCreate));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    const QJsonObject body = QJsonDocument::fromJson(requests.first().body).object();
    QCOMPARE(body.value("liveId").toDouble(), 10001.0);
    QCOMPARE(body.value("questionUrl").toString(), m_server->url("/q2.html"));

    const QString sent = m_server->url("/q2.html")
        + "?interactId=interact-5&questionId=5&courseId=301&lessonId=4001&isLive=true";
    // Compares the whole list, so a second push of the same page would fail as well.
    QCOMPARE(pushedUrls(), QStringList { sent });
    QVERIFY(TeacherInteractiveManager::instance()->isSend());
    QCOMPARE(TeacherInteractiveManager::instance()->getQuestionId(), QStringLiteral("5"));
    const auto actions = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QVERIFY(!actions.isEmpty());
    // Only the last action is compared, since others may come before it. Sending records 13 and
    // closing the dialog 14, both with the question id as text.
    QCOMPARE(actions.last().args, (QVariantList { 13, QString(), QStringLiteral("5") }));
    // The teacher's own view keeps the page without the question's ids.
    QCOMPARE(view()->url().toString(), m_server->url("/q2.html"));
    // While the question is open nothing more is sent.
    QTest::qWait(InteractiveModule::kNavigatorLockMs + 100);
    // The wait above outlasts the navigator's lock by 100 ms, so what keeps the button disabled
    // here is the open question and not the lock.
    QVERIFY(!button("send")->isEnabled());

    // Closing the result dialog ends the question for the class.
    RoomcoreTesting::clearSentSyncMessages();
    resultDialog()->close();
    // The dialog is deleted through the event loop, some time after close() returns, hence the
    // polling.
    QTRY_VERIFY(!resultDialog());
    QVERIFY(!TeacherInteractiveManager::instance()->isSend());
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("pushweb"), QStringLiteral("pushEnd")), 1);
    QCOMPARE(RoomcoreTesting::calls("ActionTracting", "sendTeacherAction").last().args,
             (QVariantList { 14, QString(), QStringLiteral("5") }));
    QVERIFY(button("send")->isEnabled());
}

// The first row carries both ids, so its code 0 alone must stop the sending. The id "5" as text is
// refused although the digit is right, and the last two rows have no usable body at all.
void TestInteractiveModule::refusedRecordSendsNothing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("code 0") << QByteArray(R"({"code":0,"data":{"questionId":5,"interactId":"i"}})")
                            << 200;
    QTest::newRow("code 500") << QByteArray(R"({"code":500,"message":"busy"})") << 200;
    QTest::newRow("question id 0")
        << QByteArray(R"({"code":200,"data":{"questionId":0,"interactId":"i"}})") << 200;
    QTest::newRow("no interaction id")
        << QByteArray(R"({"code":200,"data":{"questionId":5}})") << 200;
    QTest::newRow("question id as text")
        << QByteArray(R"({"code":200,"data":{"questionId":"5","interactId":"i"}})") << 200;
    QTest::newRow("not JSON") << QByteArray("<html>gateway</html>") << 200;
    QTest::newRow("HTTP error") << QByteArray() << 502;
}

void TestInteractiveModule::refusedRecordSendsNothing()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    m_server->serve(QLatin1String(kCreate), reply, status, "application/json");
    m_module = makeModule(1);
    m_module->restoreIndex(0);
    QVERIFY(send());
    // The checks for nothing sent mean something only after the request has gone out and its reply
    // has been dealt with, so both are waited for first.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests(QLatin1String(kCreate)), 1, kWaitMs);
    // "send" comes back once the answer is in and the navigator's lock is over.
    QTRY_VERIFY_WITH_TIMEOUT(button("send")->isEnabled(), kWaitMs);
    QVERIFY(pushedUrls().isEmpty());
    QVERIFY(!TeacherInteractiveManager::instance()->isSend());
    QVERIFY(!resultDialog());
    QVERIFY(RoomcoreTesting::calls("TeacherPushWebManager", "setInteractInfo").isEmpty());
}

void TestInteractiveModule::unansweredRequestEndsAndSaysSo()
{
    // Written before the module is made, and far below kWaitMs, so the request times out well
    // before the test's own waits do.
    setTestSetting(QStringLiteral("createQuestionTimeoutMs"), 400);
    // The request is still counted as received, which is how the test knows that it was sent and
    // merely left without a reply.
    m_server->neverAnswer(QLatin1String(kCreate));
    m_module = makeModule(1);
    m_module->restoreIndex(0);
    QVERIFY(send());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests(QLatin1String(kCreate)), 1, kWaitMs);
    // Toasts are windows of their own, so they are searched among the top-level widgets and not
    // among the module's children. Only a visible one counts, and the test asks for part of the
    // wording.
    const auto toastSaid = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *toast = qobject_cast<TToast *>(widget);
            if (toast && toast->isVisible() && toast->text().contains(QLatin1String("not sent")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(toastSaid(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(button("send")->isEnabled(), kWaitMs);
    QVERIFY(pushedUrls().isEmpty());
}

void TestInteractiveModule::lookingOverOneStudent()
{
    m_module = makeModule(1);
    m_module->restoreIndex(0);
    // Waiting for the first load to finish makes the later totals exact: the answer's load then
    // has to be the second.
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf("load_url_finish"), 1, kWaitMs);
    auto *tip = m_module->findChild<LookoverTip *>();
    auto *name = tip->findChild<QLabel *>(QStringLiteral("label_nickname"));
    QWidget *navigator = m_module->findChild<QWidget *>(QStringLiteral("LiteNavigator"));
    QVERIFY(!tip->isVisible());

    const QString ada = m_server->url("/answer.html?userId=s-2001");
    m_module->lookOverStudent(ada, QStringLiteral("Ada"));
    QVERIFY(tip->isVisible());
    QVERIFY(!navigator->isVisible());
    // The banner is narrow: the name is elided to the label, and whole in its tip.
    QCOMPARE(name->toolTip(), QStringLiteral("student:Ada"));
    // Elided text may end in an ellipsis, so the test checks only that the prefix survives and
    // that the drawn width fits the label.
    QVERIFY2(name->text().startsWith(QLatin1String("student:"))
                 && name->fontMetrics().horizontalAdvance(name->text()) <= name->width(),
             qPrintable(name->text()));
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), ada, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf("load_url_finish"), 2, kWaitMs);

    // The same answer again is not loaded again; another student's is, under his name.
    m_module->lookOverStudent(ada, QStringLiteral("Ada"));
    // The two starts are the question's page and Ada's answer; loading the same answer again would
    // make three.
    QCOMPARE(reportsOf("load_url_start"), 2);
    // Ada's and Ben's addresses differ only in the query, so the check for a repeated answer has
    // to take the whole address into account and not just its path.
    const QString ben = m_server->url("/answer.html?userId=s-2002");
    m_module->lookOverStudent(ben, QStringLiteral("Ben"));
    QCOMPARE(name->toolTip(), QStringLiteral("student:Ben"));
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), ben, kWaitMs);

    // Back: the question's page again, and the navigator.
    tip->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    QVERIFY(!tip->isVisible());
    QVERIFY(navigator->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), m_server->url("/q1.html"), kWaitMs);
}

// QJsonDocument takes an array or an object at its top level, so the text is wrapped in an array
// and the two brackets are cut off again: ["a"] leaves "a", quotes included, ready to stand in the
// script.
void TestInteractiveModule::pageCallsTheBridgeWithHostileText()
{
    // Our Go quiz page asks for its analysis with fields a room could fill: quotes, a
    // closing script tag and a line break reach the client as the same text.
    const QString hostile = QStringLiteral("O'Neil \"x\" </script><script>alert(1)</script>\n;");
    // The page writes the text as a JSON string with "<" escaped, so that it stays in
    // the script element.
    const QString literal
        = QString::fromUtf8(QJsonDocument(QJsonArray { hostile }).toJson(QJsonDocument::Compact))
              .mid(1)
              .chopped(1)
              .replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    // The page does not load the QWebChannel script itself, so the call works only if the module's
    // web view provides it. Besides two text fields it passes a number and an object, to show what
    // the bridge does with values that are not text.
    const QByteArray quiz
        = QStringLiteral("<!DOCTYPE html><html><body><script>"
                         "window.addEventListener('load', function () {"
                         "  new QWebChannel(qt.webChannelTransport, function (channel) {"
                         "    channel.objects.bridge.analyseQuiz({quizId: 'go-7', note: %1,"
                         "      level: 3, logParams: {button_name: 'analyse', page_name: 'go'}});"
                         "  });"
                         "});</script></body></html>")
              .arg(literal)
              .toUtf8();
    m_server->serve(QStringLiteral("/quiz.html"), quiz, 200, "text/html");
    setQuestions({ m_server->url("/quiz.html") });
    m_module = makeModule(1);
    auto *bridge = m_module->findChild<InteractJsBridge *>();
    // The spy is attached before restoreIndex() loads the page, because the page calls the bridge
    // by itself as soon as it has loaded.
    QSignalSpy asked(bridge, &InteractJsBridge::onAnalyseQuiz);
    m_module->restoreIndex(0);
    QVERIFY(asked.wait(kWaitMs));
    const auto content = asked.first().first().value<QMap<QString, QString>>();
    QCOMPARE(content.value("quizId"), QStringLiteral("go-7"));
    QCOMPARE(content.value("note"), hostile);
    // The key stays in the map although its value is emptied, so both parts are checked: value()
    // alone would return empty text for a missing key too.
    QVERIFY2(content.contains("level") && content.value("level").isEmpty(),
             "a value that is not text is empty text");
    QVERIFY(content.contains("logParams") && content.value("logParams").isEmpty());
    QCOMPARE(reportsOf("click_button"), 1);
    const auto analysed = RoomcoreTesting::calls("TeacherCoursewareManager", "analyseWeiqiQuiz");
    QCOMPARE(analysed.size(), 1);
    // The text is compared a second time at the manager, so a change on the way from the bridge to
    // there would show as well.
    QCOMPARE(analysed.first().args.value(0).toMap().value("note").toString(), hostile);
}

void TestInteractiveModule::addressesThatAreNotWebPagesAreRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("javascript") << "javascript:alert(document.cookie)";
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>";
}

void TestInteractiveModule::addressesThatAreNotWebPagesAreRefused()
{
    QFETCH(QString, address);
    // The refused address comes first and a web page second, so one step forward shows that the
    // module still works after a refusal.
    setQuestions({ address, m_server->url("/q2.html") });
    m_module = makeModule(1);
    m_module->restoreIndex(0);
    QCOMPARE(reportsOf("load_url_start"), 0);
    // The next question, a web page, loads: the refused one left nothing behind.
    QTRY_VERIFY_WITH_TIMEOUT(button("next")->isEnabled(), kWaitMs);
    button("next")->click();
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), m_server->url("/q2.html"), kWaitMs);
    // The total is still one, so the refused question never began a load, not even a late one.
    QCOMPARE(reportsOf("load_url_start"), 1);
    // A look at an answer that is not a web page goes nowhere either.
    m_module->lookOverStudent(address, QStringLiteral("Ada"));
    // That nothing loads can only be seen by giving a load time to happen; compared at once, the
    // address would be unchanged in either case.
    QTest::qWait(200);
    QCOMPARE(view()->url().toString(), m_server->url("/q2.html"));
}

// The last column is the number of "pushEnd" messages expected. Only a teacher's module with a
// question open takes the class's page away; in the other rows the pushed page has to stay.
void TestInteractiveModule::pageGoingAwayAndTheClassPush_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("questionOpen");
    QTest::addColumn<int>("withdrawn");
    QTest::newRow("student") << 0 << false << 0;
    QTest::newRow("teacher without a question") << 1 << false << 0;
    QTest::newRow("teacher with an open question") << 1 << true << 1;
}

void TestInteractiveModule::pageGoingAwayAndTheClassPush()
{
    QFETCH(int, role);
    QFETCH(bool, questionOpen);
    // The push is set up as the teacher even in the student's row; makeModule() then switches to
    // the row's role.
    UserManager::instance()->setRole(1);
    // The class shows a page the teacher pushed.
    TeacherPushWebManager::instance()->setWebInfoWithLocal(m_server->url("/q3.html"),
                                                           QStringLiteral("Reading"), {}, 0);
    if (questionOpen)
        TeacherInteractiveManager::instance()->setUrl(m_server->url("/q1.html"), 3,
                                                      QStringLiteral("i"), QStringLiteral("1"));
    m_module = makeModule(role);
    // Cleared after the module is made, so that only messages sent by its destruction are counted.
    RoomcoreTesting::clearSentSyncMessages();
    // Destroys the module inside the test, and the message has to be out by the time reset()
    // returns, because the check does not wait. The reset in cleanup() then finds nothing left to
    // do.
    m_module.reset();
    QTEST(RoomcoreTesting::sentOfType(QStringLiteral("pushweb"), QStringLiteral("pushEnd")),
          "withdrawn");
}

// Creates the QApplication that the widgets need. The .moc file is included below because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestInteractiveModule)
#include "tst_interactivemodule.moc"
