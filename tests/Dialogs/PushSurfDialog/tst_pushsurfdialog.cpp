// The teacher's quiz contest against a local class server, with the contest page in a real
// web engine: the stepper, the exact create body, a class without quizzes, failures that
// let the teacher start again, the announcement and the page, the close question by every
// way of closing, and a create reply that comes after the dialog closed.

#include "Dialogs/PushSurfDialog/contestreply.h"
#include "Dialogs/PushSurfDialog/conteststatus.h"
#include "Dialogs/PushSurfDialog/pushsurfdialog.h"

#include "../../Forms/ClassRoom/modalanswerer.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "BaseWidgets/dwebengineview.h"
#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "stavelog/stavelog.h"
#include "widgets/toasts.h"
#include "widgets/deletionhold.h"

#include <QApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// Drives the contest dialog with mouse and key events and checks what comes out of it: requests at
// a loopback class server, calls in the RoomcoreTesting journal, toasts and logged reports. init
// sets up a teacher, three students, two quizzes and a server with good answers; a test that needs
// another answer sets it before start(), which presses the begin button and waits for the create
// request. The reply comes later, so tests then wait for its effect. A closed dialog deletes
// itself, and the QPointer m_dialog turning null is how tests see that it is gone.
const char kCreate[] = "/pc/teacher/createContest";
const char kEnd[] = "/pc/teacher/endContest";
const char kState[] = "/h5/contest/state";
const char kPage[] = "/contest/index.html";
// An upper limit for the waits, which end as soon as their condition holds.
constexpr int kWaitMs = 20000;
// Still below 2^53 (9007199254740992), so a JSON number held as a double keeps it exactly.
constexpr qint64 kLiveId = 9007199254740000; // beyond 32 bits

QPushButton *button(QWidget *root, const char *name)
{
    return root->findChild<QPushButton *>(QLatin1String(name));
}

QLabel *label(QWidget *root, const char *name)
{
    return root->findChild<QLabel *>(QLatin1String(name));
}

// Page 0 is where the teacher sets the contest up, page 1 shows the contest.
int page(QWidget *root)
{
    return root->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex();
}

// Picks the logged reports of one event, in the order of the journal, each parsed into an object.
// A report whose text is no JSON object still counts, as an empty object, so the sizes the tests
// compare are numbers of reports.
QVector<QJsonObject> reports(const QString &event)
{
    QVector<QJsonObject> found;
    for (const Stavelog::Report &report : RoomcoreTesting::reports()) {
        if (report.event == event)
            found << QJsonDocument::fromJson(report.json.toUtf8()).object();
    }
    return found;
}

} // namespace

class TstPushSurfDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init();
    void cleanup();

    void contestReply_data();
    void contestReply();
    void contestStatus_data();
    void contestStatus();

    void stepperStaysWithinItsRange();
    void createBodyIsExact();
    void noQuizNoContest();
    void failedCreateLetsTheTeacherStartAgain_data();
    void failedCreateLetsTheTeacherStartAgain();
    void contestIsAnnouncedAndShown();
    void closingBeforeTheStartAsksNothing_data();
    void closingBeforeTheStartAsksNothing();
    void closingAStartedContestAsks_data();
    void closingAStartedContestAsks();
    void closingAContestThatIsOverAsksNothing();
    void createReplyAfterCloseEndsThatContest();
    void createReplyBeforeTheDeletionEndsThatContest();
    void restoredContestClosesAtOnce();
    void slowContestPageIsReportedAsTimedOut();

private:
    PushSurfDialog *open();
    void start(PushSurfDialog *dialog);

    // Made anew for each test and data row, so received() starts out empty.
    std::unique_ptr<LocalHttpServer> m_server;
    // Watches the dialog without owning it: it turns null when the dialog deletes itself, and
    // otherwise lets cleanup delete the one left open.
    QPointer<PushSurfDialog> m_dialog;
};

void TstPushSurfDialog::init()
{
    // Comes first, as the lines below fill the room that this empties.
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setRole(1);
    MemberManagerBase::current();
    // These three members with role 0 are the onlineStudentNum of 3 in the create body.
    for (const char *id : { "s1", "s2", "s3" }) {
        RoomcoreTesting::receiveFromMember(
            QLatin1String(id), QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", QLatin1String(id) }, { "nickname", QLatin1String(id) }, { "role", 0 } });
    }
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
    auto model = DataCenter::instance()->getClassroomModel();
    model->liveId = kLiveId;
    // The number beside each title is the quiz id: choosing Warm-up sends quizId 7.
    model->quizList = { { QStringLiteral("Fractions"), 3 }, { QStringLiteral("Warm-up"), 7 } };
    // The default answer names contest c1 and a page on this same server, so the whole way from
    // the button to the loaded page runs locally. Serving the path again replaces it.
    m_server->serve(QLatin1String(kCreate),
                    QStringLiteral(R"({"code":200,"data":{"contestId":"c1","baseUrl":"%1"}})")
                        .arg(m_server->url(QLatin1String(kPage)))
                        .toUtf8());
    m_server->serve(QLatin1String(kEnd), R"({"code":200})");
    m_server->serve(QLatin1String(kPage), "<html><body>contest</body></html>", 200, "text/html");
}

void TstPushSurfDialog::cleanup()
{
    // Deleting null does nothing, so a dialog that already closed needs no check. The order
    // matters: first the dialog that sends requests, then the requests still under way, and the
    // server they talk to last, so nothing reaches into the next test.
    delete m_dialog.data();
    ZRNetworkManager::instance()->abortAll();
    m_server.reset();
}

// The dialog lives on the heap because it deletes itself on closing. It is shown with show(),
// which returns at once, so the test can go on working with it.
PushSurfDialog *TstPushSurfDialog::open()
{
    m_dialog = new PushSurfDialog(nullptr);
    m_dialog->show();
    return m_dialog;
}

// Returns when the server has the one create request, which says nothing yet about the reply. If
// the wait fails, the macro marks the test as failed but leaves only this helper, not the calling
// test.
void TstPushSurfDialog::start(PushSurfDialog *dialog)
{
    QTest::mouseClick(button(dialog, "btnBegin"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kCreate)).size(), 1, kWaitMs);
}

void TstPushSurfDialog::contestReply_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("address");
    QTest::newRow("both") << QByteArray(R"({"contestId":"c1","baseUrl":"https://h/c"})") << true
                          << "https://h/c?contestId=c1";
    // Without the encoding, a&b=c would be read as contestId=a followed by a second parameter b=c.
    QTest::newRow("id encoded") << QByteArray(R"({"contestId":"a&b=c","baseUrl":"https://h/c"})")
                                << true << "https://h/c?contestId=a%26b%3Dc";
    // Accepted with an empty address means well formed but incomplete: parse rejects wrong types,
    // while complete() tells whether there is enough to build an address.
    QTest::newRow("id missing") << QByteArray(R"({"baseUrl":"https://h/c"})") << true << "";
    QTest::newRow("id a number") << QByteArray(R"({"contestId":5,"baseUrl":"https://h/c"})")
                                 << false << "";
    // The x in the raw string's delimiter is needed, because the address itself contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    QTest::newRow("base not a web address")
        << QByteArray(R"x({"contestId":"c1","baseUrl":"javascript:alert(1)"})x") << false << "";
    QTest::newRow("base a list") << QByteArray(R"({"contestId":"c1","baseUrl":[]})") << false << "";
}

void TstPushSurfDialog::contestReply()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(QString, address);
    ContestReply reply;
    QString error;
    QCOMPARE(ContestReply::parse(QJsonDocument::fromJson(json).object(), &reply, &error), accepted);
    // A message has to come with each rejection and with no accepted reply.
    QCOMPARE(error.isEmpty(), accepted);
    // After a rejection the content of reply is not looked at. A null QString equals the empty
    // text in the rows, so an incomplete reply matches them.
    if (accepted)
        QCOMPARE(reply.complete() ? reply.contestAddress() : QString(), address);
}

void TstPushSurfDialog::contestStatus_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("over");
    QTest::newRow("running") << QByteArray(R"({"over":false,"question":1})") << true << false;
    QTest::newRow("over") << QByteArray(R"({"over":true,"winners":["s1"]})") << true << true;
    // over has to be a JSON boolean. Leaving it out, the text "true" and the number 1 are all
    // rejected and not converted.
    QTest::newRow("nothing said") << QByteArray("{}") << false << false;
    QTest::newRow("a text") << QByteArray(R"({"over":"true"})") << false << false;
    QTest::newRow("a number") << QByteArray(R"({"over":1})") << false << false;
}

void TstPushSurfDialog::contestStatus()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(bool, over);
    ContestStatus status;
    QString error;
    QCOMPARE(ContestStatus::parse(QJsonDocument::fromJson(json).object(), &status, &error),
             accepted);
    QCOMPARE(error.isEmpty(), accepted);
    // Checked for rejected answers too: they must leave over at false, so an unreadable status
    // can't pass for the end of a contest.
    QCOMPARE(status.over, over);
}

void TstPushSurfDialog::stepperStaysWithinItsRange()
{
    PushSurfDialog *dialog = open();
    QLabel *sub = label(dialog, "label_sub");
    QLabel *add = label(dialog, "label_add");
    QLabel *interval = label(dialog, "label_interval");
    // The expected text goes through the dialog's own tr, so the comparison holds in whatever
    // language is loaded.
    QCOMPARE(interval->text(), PushSurfDialog::tr("%1 second").arg(10));
    QTest::mouseClick(sub, Qt::LeftButton);
    // One step is 5 seconds, from the initial 10 down to the lowest value, where the label turns
    // itself off.
    QCOMPARE(interval->text(), PushSurfDialog::tr("%1 second").arg(5));
    QVERIFY(!sub->isEnabled());
    QTest::mouseClick(sub, Qt::LeftButton); // a disabled label reacts to nothing
    QCOMPARE(interval->text(), PushSurfDialog::tr("%1 second").arg(5));
    // From 5 seconds, 19 clicks reach 100 (5 + 19 * 5); the other six land on a disabled label and
    // must change nothing.
    for (int i = 0; i < 25; ++i)
        QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(interval->text(), PushSurfDialog::tr("%1 second").arg(100));
    QVERIFY(!add->isEnabled());
    QVERIFY(sub->isEnabled());
}

void TstPushSurfDialog::createBodyIsExact()
{
    PushSurfDialog *dialog = open();
    const auto radios = dialog->findChildren<QRadioButton *>();
    // One radio button for each quiz, in the order of the quiz list, the first chosen beforehand.
    QCOMPARE(radios.size(), 2);
    QVERIFY(radios.at(0)->isChecked());
    QTest::mouseClick(radios.at(1), Qt::LeftButton);
    QTest::mouseClick(label(dialog, "label_add"), Qt::LeftButton);
    // With no answer the dialog keeps waiting for the server, the state that the second press
    // below needs.
    m_server->neverAnswer(QLatin1String(kCreate));
    start(dialog);

    const LocalHttpServer::Request create = m_server->received(QLatin1String(kCreate)).first();
    QCOMPARE(create.method, QByteArray("POST"));
    QCOMPARE(create.contentType, QByteArray("application/json"));
    // The interval travels in milliseconds: 10 seconds plus one step of 5 gives 15000. quizId 7
    // belongs to the second radio button. The live id has to appear with all its digits, not in
    // exponent form, and the keys in alphabetical order.
    QCOMPARE(create.body,
             QByteArray(R"({"interval":15000,"liveId":9007199254740000,)"
                        R"("onlineStudentNum":3,"quizId":7})"));
    const auto clicks = reports(QStringLiteral("click_button"));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().value("button_name").toString(), QStringLiteral("踏浪争先开始"));
    // While the server works, a second press sends nothing.
    QVERIFY(!button(dialog, "btnBegin")->isEnabled());
    QTest::mouseClick(button(dialog, "btnBegin"), Qt::LeftButton);
    // There is no event to wait for when nothing should happen, so the pause gives an unwanted
    // second request time to arrive.
    QTest::qWait(100);
    QCOMPARE(m_server->received(QLatin1String(kCreate)).size(), 1);
}

void TstPushSurfDialog::noQuizNoContest()
{
    // Done before open(), so the dialog finds no quiz from the start.
    DataCenter::instance()->getClassroomModel()->quizList.clear();
    PushSurfDialog *dialog = open();
    QVERIFY(!button(dialog, "btnBegin")->isEnabled());
    QVERIFY(label(dialog, "label_no_quiz")->isVisible());
    QTest::mouseClick(button(dialog, "btnBegin"), Qt::LeftButton);
    QTest::qWait(100);
    QCOMPARE(m_server->received().size(), 0);
    // Nothing started: the close button just closes.
    ModalAnswerer answerer;
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    // seen() lists the modal dialogs that came up, so an empty list means that the teacher was
    // asked nothing.
    QVERIFY(answerer.seen().isEmpty());
}

void TstPushSurfDialog::failedCreateLetsTheTeacherStartAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Only a part of the toast's text, as the test looks for it with contains.
    QTest::addColumn<QString>("reason");
    QTest::newRow("HTTP error") << 503 << QByteArray("down") << "network error";
    // This row and those below arrive with HTTP status 200 and fail at later steps: the server's
    // own code, the JSON text, data that names no contest, and an id of the wrong type. Each has
    // to give its own reason.
    QTest::newRow("refused") << 200 << QByteArray(R"({"code":600,"message":"quiz closed"})")
                             << "quiz closed";
    QTest::newRow("bad JSON") << 200 << QByteArray("{{") << "unreadable";
    QTest::newRow("no contest named")
        << 200 << QByteArray(R"({"code":200,"data":{}})") << "no contest";
    QTest::newRow("bad data") << 200 << QByteArray(R"({"code":200,"data":{"contestId":1}})")
                              << "contestId";
}

void TstPushSurfDialog::failedCreateLetsTheTeacherStartAgain()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    m_server->serve(QLatin1String(kCreate), body, status);
    PushSurfDialog *dialog = open();
    start(dialog);
    // The press turned the button off, so finding it enabled again means that the failure was
    // handled and the toast can be read.
    QTRY_VERIFY_WITH_TIMEOUT(button(dialog, "btnBegin")->isEnabled(), kWaitMs);
    QVERIFY2(Toasts::texts().join(QLatin1Char('\n')).contains(reason),
             qPrintable(Toasts::texts().join(QLatin1Char('\n'))));
    QCOMPARE(page(dialog), 0);
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setSurfInfo"));
    // Nothing runs: closing asks nothing and ends nothing.
    ModalAnswerer answerer;
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QVERIFY(answerer.seen().isEmpty());
    // The server never named a contest, so there is none to end.
    QCOMPARE(m_server->received(QLatin1String(kEnd)).size(), 0);
}

void TstPushSurfDialog::contestIsAnnouncedAndShown()
{
    PushSurfDialog *dialog = open();
    start(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(page(dialog), 1, kWaitMs);
    // The address announced to the class has no role in it; role=1 is added only to the one loaded
    // in the teacher's own view, as the checks below show.
    const QString address = m_server->url(QLatin1String(kPage)) + QStringLiteral("?contestId=c1");
    const auto announced = RoomcoreTesting::calls("TeacherPushWebManager", "setSurfInfo");
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.first().args.at(0).toString(), address);
    QVERIFY(RoomcoreTesting::wasCalled("TeacherBoardManager", "clearPPTAuth"));
    const auto action = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QCOMPARE(action.size(), 1);
    // The action sent with the start is 11; closing a started contest sends 12.
    QCOMPARE(action.first().args.at(0).toInt(), 11);
    QCOMPARE(action.first().args.at(2).toString(), QStringLiteral("3"));

    auto *view = dialog->findChild<DWebEngineView *>();
    QVERIFY(view);
    // Checked without waiting, because the load has begun by the time page 1 shows. The finish
    // depends on the web engine and is waited for.
    QCOMPARE(reports(QStringLiteral("load_url_start")).size(), 1);
    QCOMPARE(reports(QStringLiteral("load_url_start")).first().value("url").toString(),
             address + QStringLiteral("&role=1"));
    QTRY_COMPARE_WITH_TIMEOUT(reports(QStringLiteral("load_url_finish")).size(), 1, kWaitMs);
    const QJsonObject finish = reports(QStringLiteral("load_url_finish")).first();
    QCOMPARE(finish.value("success").toBool(), true);
    QCOMPARE(finish.value("type").toString(), QStringLiteral("surf"));
    QVERIFY(finish.value("cost").toDouble() >= 0);
    QCOMPARE(view->url().toString(), address + QStringLiteral("&role=1"));
    // Taken from the server's side, this shows that the engine really fetched the page with both
    // parameters.
    QCOMPARE(m_server->received(QLatin1String(kPage)).first().query,
             QByteArray("contestId=c1&role=1"));
    QCOMPARE(dialog->size(), QSize(400, 440));
}

void TstPushSurfDialog::closingBeforeTheStartAsksNothing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void TstPushSurfDialog::closingBeforeTheStartAsksNothing()
{
    QFETCH(bool, byEscape);
    PushSurfDialog *dialog = open();
    ModalAnswerer answerer;
    if (byEscape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QVERIFY(answerer.seen().isEmpty());
    // Gives a request sent by mistake on closing time to arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(m_server->received().size(), 0);
    // Nothing was announced, so there is nothing to clear.
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "clearInfo"));
}

void TstPushSurfDialog::closingAStartedContestAsks_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("agree");
    // The rows cross both ways of closing with both answers to the question.
    QTest::newRow("close button, no") << false << false;
    QTest::newRow("close button, yes") << false << true;
    QTest::newRow("Escape, no") << true << false;
    QTest::newRow("Escape, yes") << true << true;
}

void TstPushSurfDialog::closingAStartedContestAsks()
{
    QFETCH(bool, byEscape);
    QFETCH(bool, agree);
    // The reply has an id but no page address, so the contest counts as started although no page
    // loads. The space in the id shows that it goes into the end body as it is, not encoded as for
    // an address.
    m_server->serve(QLatin1String(kCreate), R"({"code":200,"data":{"contestId":"c 9"}})");
    PushSurfDialog *dialog = open();
    start(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!Toasts::texts().join(QLatin1Char('\n')).isEmpty(),
                             kWaitMs); // the contest id came, no page
    // Empties the journal, so the one teacher action counted further down can only come from the
    // closing.
    RoomcoreTesting::clearJournal();

    ModalAnswerer answerer;
    // Set before the key or click below, because the question is modal: the event that closes the
    // dialog returns only once it is answered, which is why seen() can be checked right after it.
    answerer.answer(QStringLiteral("ConfirmDialog"),
                    agree ? QStringLiteral("m_ok") : QStringLiteral("m_cancel"));
    if (byEscape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QCOMPARE(answerer.seen(), QStringList { QStringLiteral("ConfirmDialog") });

    // A no leaves everything running: the dialog stays visible, no end request goes out and the
    // announcement stands. cleanup deletes the dialog.
    if (!agree) {
        QTest::qWait(100);
        QVERIFY(!m_dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_server->received(QLatin1String(kEnd)).size(), 0);
        QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "clearInfo"));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QVERIFY(RoomcoreTesting::wasCalled("TeacherPushWebManager", "clearInfo"));
    const auto action = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QCOMPARE(action.size(), 1);
    QCOMPARE(action.first().args.at(0).toInt(), 12);
    // The end request may arrive after the dialog is gone, so it gets a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kEnd)).size(), 1, kWaitMs);
    const LocalHttpServer::Request end = m_server->received(QLatin1String(kEnd)).first();
    QCOMPARE(end.method, QByteArray("POST"));
    QCOMPARE(end.body, QByteArray(R"({"contestId":"c 9","liveId":9007199254740000})"));
}

void TstPushSurfDialog::closingAContestThatIsOverAsksNothing()
{
    // init serves nothing at this path; only this test has the server tell how the contest stands.
    m_server->serve(QLatin1String(kState), R"({"code":200,"data":{"over":true,"winners":[]}})");
    PushSurfDialog *dialog = open();
    start(dialog);
    // The dialog asks the class server how the contest stands, and its title tells the end.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kState)).size(), 1, kWaitMs);
    QCOMPARE(m_server->received(QLatin1String(kState)).first().query, QByteArray("contestId=c1"));
    QLabel *title = dialog->findChild<QLabel *>(QStringLiteral("title"));
    QVERIFY(title);
    // A request at the server doesn't mean that its answer was handled; the title changes only
    // after that, so the close below waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(title->text().contains(PushSurfDialog::tr("the contest is over")),
                             kWaitMs);
    RoomcoreTesting::clearJournal();

    ModalAnswerer answerer;
    // With cancel as the answer, a question that came up by mistake would keep the dialog open and
    // fail the wait below, not block the test.
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_cancel"));
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(RoomcoreTesting::wasCalled("TeacherPushWebManager", "clearInfo"));
    // The server is told of the end even though it reported the contest as over; only the question
    // is left out.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kEnd)).size(), 1, kWaitMs);
    // Asked once: an end that was told is not asked for again.
    QCOMPARE(m_server->received(QLatin1String(kState)).size(), 1);
}

void TstPushSurfDialog::createReplyAfterCloseEndsThatContest()
{
    // Holds the answer back until release(), which puts the closing between the request and its
    // reply. It has to be set before start().
    m_server->holdAfter(QLatin1String(kCreate), 0);
    PushSurfDialog *dialog = open();
    start(dialog);
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_ok"));
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    // The dialog must be gone before release(), or the late reply would still find it.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    // Closed before the server named the contest: the first end carries no id.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kEnd)).size(), 1, kWaitMs);
    QVERIFY(m_server->received(QLatin1String(kEnd)).first().body.contains(R"("contestId":"")"));
    // The closing left its own calls in the journal; from here on, calls can only come from the
    // late reply.
    RoomcoreTesting::clearJournal();

    m_server->release();
    // The late reply touches no dialog and announces nothing, but ends the contest it names.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kEnd)).size(), 2, kWaitMs);
    QVERIFY(m_server->received(QLatin1String(kEnd)).at(1).body.contains(R"("contestId":"c1")"));
    // The second end request shows that the reply was handled, so these calls can be checked as
    // missing without a pause.
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setSurfInfo"));
    QVERIFY(!RoomcoreTesting::wasCalled("ActionTracting", "sendTeacherAction"));
}

void TstPushSurfDialog::createReplyBeforeTheDeletionEndsThatContest()
{
    m_server->holdAfter(QLatin1String(kCreate), 0);
    PushSurfDialog *dialog = open();
    start(dialog);
    // Keeps the closed dialog from being deleted until the hold is let go, which widens the short
    // time between closing and deletion so that the reply falls into it. It must exist before the
    // click that closes.
    auto hold = std::make_unique<DeletionHold>(dialog);
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_ok"));
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    // Waits until the deletion was asked for and held back, so the dialog counts as closed from
    // here on.
    QTRY_VERIFY_WITH_TIMEOUT(hold->held(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kEnd)).size(), 1, kWaitMs);
    RoomcoreTesting::clearJournal();

    // The reply comes while the closed dialog still exists: it is not shown again, and the
    // contest it names is ended.
    m_server->release();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kEnd)).size(), 2, kWaitMs);
    QVERIFY(m_server->received(QLatin1String(kEnd)).at(1).body.contains(R"("contestId":"c1")"));
    // Makes sure that the dialog really outlived the reply; otherwise this would only repeat the
    // test before it.
    QVERIFY(!m_dialog.isNull());
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setSurfInfo"));
    QVERIFY(!RoomcoreTesting::wasCalled("ActionTracting", "sendTeacherAction"));
    QCOMPARE(reports(QStringLiteral("load_url_start")).size(), 0);
    // Letting go allows the held deletion to happen, and the wait below sees it.
    hold.reset();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
}

void TstPushSurfDialog::restoredContestClosesAtOnce()
{
    PushSurfDialog *dialog = open();
    // loadContest takes a ready address and sends no create request, so this dialog has not
    // started the contest: closing it neither asks nor sends an end.
    dialog->loadContest(m_server->url(QLatin1String(kPage)) + QStringLiteral("?contestId=c1"));
    // The page switches within the call, before anything has loaded.
    QCOMPARE(page(dialog), 1);
    QTRY_COMPARE_WITH_TIMEOUT(reports(QStringLiteral("load_url_finish")).size(), 1, kWaitMs);
    ModalAnswerer answerer;
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(m_server->received(QLatin1String(kEnd)).size(), 0);
}

void TstPushSurfDialog::slowContestPageIsReportedAsTimedOut()
{
    // Keeps the contest page from arriving, so the load stays open until the test reports the
    // timeout itself.
    m_server->holdAfter(QLatin1String(kPage), 0);
    PushSurfDialog *dialog = open();
    const QString address = m_server->url(QLatin1String(kPage)) + QStringLiteral("?contestId=c1");
    dialog->loadContest(address);
    auto *view = dialog->findChild<DWebEngineView *>();
    QVERIFY(view);
    // Once the request is at the server the load is truly under way, and the missing finish report
    // below means waiting, not that nothing was tried.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received(QLatin1String(kPage)).size(), 1, kWaitMs);
    QCOMPARE(reports(QStringLiteral("load_url_finish")).size(), 0);

    // The page does not come: the view's first-load watchdog gives up on it.
    emit view->sigTimerout();
    // Read straight after the signal, with no wait: the report is written while the signal is
    // being emitted. Emitting it by hand spares the test the watchdog's real delay.
    const QVector<QJsonObject> finish = reports(QStringLiteral("load_url_finish"));
    QCOMPARE(finish.size(), 1);
    QCOMPARE(finish.first().value("type").toString(), QStringLiteral("surf"));
    QCOMPARE(finish.first().value("success").toBool(), false);
    QCOMPARE(finish.first().value("url").toString(), address + QStringLiteral("&role=1"));
    QCOMPARE(finish.first().value("error_code").toInt(), -1);
    QCOMPARE(finish.first().value("error_msg").toString(), QStringLiteral("timeout"));
    QCOMPARE(finish.first().value("started").toBool(), true);
    QVERIFY(finish.first().value("cost").toDouble() >= 0);
}

// Written out in place of QTEST_MAIN because Qt WebEngine needs shared OpenGL contexts, and that
// attribute has to be set before the QApplication is constructed.
int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstPushSurfDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pushsurfdialog.moc"
