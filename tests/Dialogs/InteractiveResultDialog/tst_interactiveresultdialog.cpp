// The teacher's interactive result against a local class server: the exact requests, what
// a result shows, failures that change nothing, polling and its end, award, check, the
// clock past the hour, and the end of the question by every way of closing.

#include "Dialogs/InteractiveResultDialog/interactiveresultdialog.h"

#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "utilcore/pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

namespace {

const char kResult[] = "/pc/teacher/getInteractInfo";
const char kEnd[] = "/pc/teacher/endOfAnswer";
// An upper limit for the waits, not a delay: the QTRY macros return as soon as their condition
// holds.
constexpr int kWaitMs = 10000;
// The server time is set to this value before each case, and the clock case moves it on from
// there, so elapsed times do not hang on the date of the machine.
constexpr qint64 kNowMs = 1700000000000;

// Three answered of four online; s3 chose an option that does not exist.
const QByteArray kChoice = R"({"code":200,"data":{
    "finishPersonNum":3,"onlinePersonTotal":4,"accuracyPersonNum":1,"questionType":0,
    "rightAnswer":1,
    "questionDetailLists":[
        {"serialNumber":0,"userId":"s2","score":100,"studentChoiceResult":1},
        {"serialNumber":5,"userId":"s1","score":0,"studentChoiceResult":0},
        {"serialNumber":9,"userId":"s3","score":50,"studentChoiceResult":7}],
    "questionInfoList":[{"options":0,"personNum":1},{"options":1,"personNum":1},
                        {"options":2,"personNum":0}]}})";
// The type is present but null, which is not a choice question. Only s4 has answered, so the three
// other students fill the remaining rows.
const QByteArray kNotChoice = R"({"code":200,"data":{
    "finishPersonNum":1,"onlinePersonTotal":4,"accuracyPersonNum":1,"questionType":null,
    "questionDetailLists":[{"serialNumber":0,"userId":"s4","score":100}]}})";

// The name has to exist under root: findChild gives null for an unknown one and the call to text()
// would crash.
QString label(QWidget *root, const char *name)
{
    return root->findChild<QLabel *>(QLatin1String(name))->text();
}

QTableWidget *table(QWidget *root)
{
    return root->findChild<QTableWidget *>(QStringLiteral("detail_list"));
}

// Flattens each row to one string, such as "1|Bo|100|B /[check]", so a single comparison covers
// order, texts and buttons. The last column may hold a plain item or a cell widget, and whatever
// is found in either is added up.
QStringList rows(QWidget *root)
{
    QStringList out;
    for (int row = 0; row < table(root)->rowCount(); ++row) {
        QString detail = table(root)->item(row, 3) ? table(root)->item(row, 3)->text() : QString();
        if (QWidget *cell = table(root)->cellWidget(row, 3)) {
            for (QLabel *chosen : cell->findChildren<QLabel *>())
                detail += chosen->text();
            if (cell->findChild<QPushButton *>(QStringLiteral("btn_lookover")))
                detail += QStringLiteral("[check]");
        }
        // The first three columns must hold items in every row, as item() returns null for an
        // unset cell.
        out << QStringList { table(root)->item(row, 0)->text(), table(root)->item(row, 1)->text(),
                             table(root)->item(row, 2)->text(), detail }
                   .join(QLatin1Char('|'));
    }
    return out;
}

// setPollTiming() writes this file and cleanup() removes it, so both have to use the same path or
// the timing of one case leaks into the next.
QString testSettingsPath()
{
    return QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini"));
}

// The polling step and how long polling runs, for the dialogs opened from now on.
void setPollTiming(int intervalMs, int limitMs)
{
    QDir().mkpath(PathUtil::getClassAppDataDir());
    // The settings object is local so that its destructor writes the values to disk on return,
    // before the caller opens a dialog.
    QSettings settings(testSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("interactivePollMs"), intervalMs);
    settings.setValue(QStringLiteral("interactivePollLimitMs"), limitMs);
}

QPushButton *button(QWidget *root, const char *name)
{
    return root->findChild<QPushButton *>(QLatin1String(name));
}

// The student is put in the roster first and then announced by a join message, because the
// dialog's table lists the online students who have not answered.
void join(const QString &userId, const QString &nickname)
{
    RoomcoreTesting::listInRoster(userId, nickname);
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", nickname }, { "role", 0 } });
}

// The requests the client sent of a path, when it sent them (Roomcore's journal).
int sent(const char *path)
{
    // Both verbs are counted, and only the path is compared, so a request counts whatever its
    // query holds.
    int count = 0;
    for (const QString &verb : { QStringLiteral("get"), QStringLiteral("post") }) {
        for (const RoomJournal::Entry &call :
             RoomcoreTesting::calls(QStringLiteral("ZRNetworkManager"), verb))
            count += QUrl(call.args.value(0).toString()).path() == QLatin1String(path) ? 1 : 0;
    }
    return count;
}

// Replies the client has not finished with: they live under the application's access
// manager until their callback has run.
int liveReplies()
{
    // The search covers replies to any path, so 0 means that the end request is finished too, not
    // only the result request.
    return QCoreApplication::instance()->findChildren<QNetworkReply *>().size();
}

} // namespace

// init() builds a room with four students and a server with good answers; a case then changes the
// answer or the polling time if it needs to, calls open(), and compares what is shown, sent and
// received. The dialog asks for a result by itself when it opens, so such changes must come before
// open(). cleanup() takes everything down in reverse.
class TstInteractiveResultDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init();
    void cleanup();

    void requestsAreExactAndEncoded();
    void choiceResultFillsTableAndBars();
    void otherQuestionKindShowsNoBars();
    void emptyResultChangesNothing();
    void failuresKeepWhatIsShown_data();
    void failuresKeepWhatIsShown();
    void pollsByItself();
    void pollingStopsAtTheLimitThenGoesOnRequest();
    void replyAfterCloseTouchesNothing();
    void escapeKeepsTheDialogCloseEndsTheQuestion();
    void awardGoesToFullMarks();
    void awardWithoutAnswersGoesToAll();
    void checkOpensTheStudentsPage();
    void clockShowsTotalMinutes_data();
    void clockShowsTotalMinutes();

private:
    InteractiveResultDialog *open();
    // Counts what has reached the server, which lags behind sent(), the count on the client's
    // side.
    int requests(const char *path) const { return m_server->received(QLatin1String(path)).size(); }

    std::unique_ptr<LocalHttpServer> m_server;
    // Becomes null when the dialog is deleted, which is how the cases see that closing it also
    // destroyed it.
    QPointer<InteractiveResultDialog> m_dialog;
};

// The room is reset first, as the user, time and members set below would otherwise be mixed with
// those of the last case. When the server fails to start, QVERIFY fails init() and Qt Test skips
// the case.
void TstInteractiveResultDialog::init()
{
    RoomcoreTesting::resetRoom();
    UserManager *user = UserManager::instance();
    user->setUserId(QStringLiteral("t1"));
    user->setRole(1);
    RoomcoreTesting::setServerTime(kNowMs);
    MemberManagerBase::current();
    join(QStringLiteral("s1"), QStringLiteral("Ada"));
    join(QStringLiteral("s2"), QStringLiteral("Bo"));
    join(QStringLiteral("s3"), QStringLiteral("Cy"));
    join(QStringLiteral("s4"), QStringLiteral("Di"));

    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
    auto model = DataCenter::instance()->getClassroomModel();
    // It also stays below 2^53 (9007199254740992), so the value is exact even if it passes through
    // a double.
    model->liveId = 9007199254740000; // beyond 32 bits
    model->lessonId = 4001;
    // The space, & and = in the interaction id would break a query that is not encoded. The 4
    // comes back as onlinePersonNum and q7 as questionId in the student's page.
    TeacherInteractiveManager::instance()->setUrl(QStringLiteral("https://q/1"), 4,
                                                  QStringLiteral("i 1&x=2"), QStringLiteral("q7"));
    // These are the default answers; a case that calls serve() again for a path replaces its
    // answer for later requests.
    m_server->serve(QLatin1String(kResult), kChoice);
    m_server->serve(QLatin1String(kEnd), R"({"code":200})");
    // No request of the 10 s poll joins the counts of a slow run; the polling cases set
    // their own step.
    setPollTiming(24 * 3600 * 1000, 24 * 3600 * 1000);
}

void TstInteractiveResultDialog::cleanup()
{
    // The pointer is null when the case has already closed the dialog, and deleting null does
    // nothing.
    delete m_dialog.data();
    QFile::remove(testSettingsPath());
    // Requests still under way are dropped before the server goes, so that no late reply runs into
    // the next case.
    ZRNetworkManager::instance()->abortAll();
    m_server.reset();
}

// The dialog is made with new and has no parent because it deletes itself on closing; on the stack
// it would be destroyed twice. After a close, only m_dialog may be used to ask about it, not the
// returned pointer.
InteractiveResultDialog *TstInteractiveResultDialog::open()
{
    m_dialog = new InteractiveResultDialog(nullptr);
    m_dialog->show();
    return m_dialog;
}

void TstInteractiveResultDialog::requestsAreExactAndEncoded()
{
    InteractiveResultDialog *dialog = open();
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), 1, kWaitMs);
    const QByteArray query
        = "liveId=9007199254740000&interactId=i%201%26x%3D2&lessonId=4001&onlinePersonNum=4";
    const LocalHttpServer::Request result = m_server->received(QLatin1String(kResult)).first();
    QCOMPARE(result.method, QByteArray("GET"));
    // The raw text is compared, so the order of the parameters and their encoding are both fixed:
    // "i 1&x=2" has to arrive as i%201%26x%3D2.
    QCOMPARE(result.query, query);

    QTest::mouseClick(button(dialog, "btn_end"), Qt::LeftButton);
    // The dialog goes first and the end request may arrive later, so each has its own wait. The
    // request carries the same query as the one for the result.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(requests(kEnd), 1, kWaitMs);
    QCOMPARE(m_server->received(QLatin1String(kEnd)).first().query, query);
}

void TstInteractiveResultDialog::choiceResultFillsTableAndBars()
{
    InteractiveResultDialog *dialog = open();
    QCOMPARE(dialog->size(), QSize(540, 480));
    // The label holds this placeholder until the first result. The strings given to tr() must
    // equal the dialog's own source texts, or a translation would be found for one and not for the
    // other.
    QCOMPARE(label(dialog, "label_time"), InteractiveResultDialog::tr("lable_time"));
    // Three answers and one student without any make four rows, and reaching that number shows
    // that the reply has been applied. The first column is the serial number plus one for those
    // who answered (0, 5, 9 give 1, 6, 10), while Di, who has none, gets the row's place, 4.
    QTRY_COMPARE_WITH_TIMEOUT(table(dialog)->rowCount(), 4, kWaitMs);

    QCOMPARE(label(dialog, "label_finish_num"), QStringLiteral("3"));
    QCOMPARE(label(dialog, "label_student_count"), InteractiveResultDialog::tr("/%1count").arg(4));
    // One right out of three finished is 33.3 percent, shown as 33.
    QCOMPARE(label(dialog, "label_accuracy"),
             InteractiveResultDialog::tr("%1people/%2accuracy").arg(1).arg(33));
    QCOMPARE(label(dialog, "label_time"), InteractiveResultDialog::tr("time used:"));
    // Answered in the server's order, then the online students still answering, numbered
    // by their place in the table.
    QCOMPARE(rows(dialog),
             (QStringList { "1|Bo|100|B /[check]", "6|Ada|0|A /[check]", "10|Cy|50|-- /[check]",
                            "4|Di|-|" + InteractiveResultDialog::tr("is doing") }));

    auto *analysis = dialog->findChild<QWidget *>(QStringLiteral("widget_error_analysis"));
    QVERIFY(analysis->isVisible());
    // A choice result changes the window from 540 by 480 to this size as the bars appear.
    QCOMPARE(dialog->size(), QSize(520, 660));
    const auto bars = analysis->findChildren<QProgressBar *>(QStringLiteral("answer_item"));
    QCOMPARE(bars.size(), 3);
    QCOMPARE(bars.at(1)->value(), 1);
    // The maximum is 3, the number who finished, not the 2 that the option counts add up to: Cy's
    // choice of 7 belongs to no listed option.
    QCOMPARE(bars.at(1)->maximum(), 3);
    // rightAnswer is 1, so the bar at index 1 gets the colour and the one at index 0 keeps the
    // default style.
    QVERIFY(bars.at(1)->styleSheet().contains(QStringLiteral("71, 193, 112")));
    QVERIFY(bars.at(0)->styleSheet().isEmpty());

    // The next result replaces the rows and bars, not adds to them.
    dialog->requestResult();
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), 2, kWaitMs);
    // The server has the request before the client has the reply, and a correct refresh changes
    // nothing that could be waited for, so a fixed pause gives the reply time to be handled.
    QTest::qWait(100);
    QCOMPARE(table(dialog)->rowCount(), 4);
    QCOMPARE(analysis->findChildren<QProgressBar *>(QStringLiteral("answer_item")).size(), 3);
}

void TstInteractiveResultDialog::otherQuestionKindShowsNoBars()
{
    m_server->serve(QLatin1String(kResult), kNotChoice);
    InteractiveResultDialog *dialog = open();
    QTRY_COMPARE_WITH_TIMEOUT(table(dialog)->rowCount(), 4, kWaitMs);
    // Without a choice there is no letter in front of the button. The serial number 0 is again
    // shown as 1.
    QCOMPARE(rows(dialog).first(), QStringLiteral("1|Di|100|[check]"));
    QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("widget_error_analysis"))->isVisible());
    // With no bars to show, the window keeps the size it had before the result.
    QCOMPARE(dialog->size(), QSize(540, 480));
}

void TstInteractiveResultDialog::emptyResultChangesNothing()
{
    m_server->serve(QLatin1String(kResult), R"({"code":200,"data":{}})");
    InteractiveResultDialog *dialog = open();
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), 1, kWaitMs);
    // Nothing is expected to change, so there is no condition to wait for; the pause gives a wrong
    // update time to show.
    QTest::qWait(200);
    QCOMPARE(label(dialog, "label_time"), InteractiveResultDialog::tr("lable_time"));
    QCOMPARE(table(dialog)->rowCount(), 0);
}

void TstInteractiveResultDialog::failuresKeepWhatIsShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("HTTP error") << 502 << QByteArray("bad gateway");
    // The HTTP status is good and only the code in the body refuses. The data holds a 9, so
    // applying it by mistake would turn the finished count from 3 into 9.
    QTest::newRow("refused") << 200 << QByteArray(R"({"code":401,"data":{"finishPersonNum":9}})");
    QTest::newRow("bad JSON") << 200 << QByteArray(R"({"code":200,"data":)");
    // The JSON and the code are both good here, but the count is text, so it is
    // InteractiveResult::parse() that has to refuse it.
    QTest::newRow("bad data") << 200
                              << QByteArray(R"({"code":200,"data":{"finishPersonNum":"9"}})");
}

void TstInteractiveResultDialog::failuresKeepWhatIsShown()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    InteractiveResultDialog *dialog = open();
    QTRY_COMPARE_WITH_TIMEOUT(table(dialog)->rowCount(), 4, kWaitMs);
    // Taken after a good result, so that the case can tell kept rows from cleared ones.
    const QStringList before = rows(dialog);

    // The bad answer is put in place only now, between the first request and the second.
    m_server->serve(QLatin1String(kResult), body, status);
    dialog->requestResult();
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), 2, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(rows(dialog), before);
    QCOMPARE(label(dialog, "label_finish_num"), QStringLiteral("3"));
}

void TstInteractiveResultDialog::pollsByItself()
{
    // Polling goes on by itself: the first request and two more, however slowly the
    // machine runs (the limit is far off).
    setPollTiming(50, 24 * 3600 * 1000);
    InteractiveResultDialog *dialog = open();
    // The client's own journal is read, so a slow server side does not hold up the count.
    QTRY_VERIFY_WITH_TIMEOUT(sent(kResult) >= 3, kWaitMs);
    // The button for asking by hand stays hidden while polling runs.
    QVERIFY(!button(dialog, "btn_refresh")->isVisible());
}

void TstInteractiveResultDialog::pollingStopsAtTheLimitThenGoesOnRequest()
{
    // Until the limit; then the teacher asks by hand.
    setPollTiming(50, 1);
    InteractiveResultDialog *dialog = open();
    QPushButton *refresh = button(dialog, "btn_refresh");
    // The limit of 1 ms is shorter than one step of 50 ms, so polling ends almost at once. The
    // button coming into view marks that end, and the count may be read only after it.
    QTRY_VERIFY_WITH_TIMEOUT(refresh->isVisible(), kWaitMs);
    const int stopped = sent(kResult);
    // Everything sent before the stop arrives, and nothing more is sent after it.
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), stopped, kWaitMs);
    // Six polling steps long, so a timer that was still running would have sent more by now.
    QTest::qWait(300);
    QCOMPARE(sent(kResult), stopped);
    QCOMPARE(requests(kResult), stopped);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), stopped + 1, kWaitMs);
    // Waits six steps again: one click sends one request and must not start the polling anew.
    QTest::qWait(300);
    QCOMPARE(sent(kResult), stopped + 1);
}

void TstInteractiveResultDialog::replyAfterCloseTouchesNothing()
{
    m_server->holdAfter(QLatin1String(kResult), 10);
    InteractiveResultDialog *dialog = open();
    // The request has to be at the server before the dialog closes, or there would be no reply
    // under way to test with.
    QTRY_COMPARE_WITH_TIMEOUT(requests(kResult), 1, kWaitMs);
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    // Released only after the dialog is gone; any earlier and the reply could still find it alive.
    m_server->release();
    // The late reply is handled (and dropped) without the dialog: once it is, no reply is
    // left.  The server's open connections tell nothing here: the client's connection pool
    // may open a spare connection for the end request and keep it idle.
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, kWaitMs);
    // Closing sent the end request once, and the late reply led to no further request for a
    // result.
    QCOMPARE(requests(kEnd), 1);
    QCOMPARE(requests(kResult), 1);
}

void TstInteractiveResultDialog::escapeKeepsTheDialogCloseEndsTheQuestion()
{
    InteractiveResultDialog *dialog = open();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Gives a deletion put off to the event loop time to happen, so that a dialog closed by Escape
    // would be noticed.
    QTest::qWait(100);
    QVERIFY(!m_dialog.isNull());
    QVERIFY(dialog->isVisible());
    QCOMPARE(requests(kEnd), 0);

    // A plain close() has to do the same as the two buttons used in other cases: delete the dialog
    // and send one end request. The local pointer is dangling after that.
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(requests(kEnd), 1, kWaitMs);
}

void TstInteractiveResultDialog::awardGoesToFullMarks()
{
    InteractiveResultDialog *dialog = open();
    QTRY_COMPARE_WITH_TIMEOUT(table(dialog)->rowCount(), 4, kWaitMs);
    // Cleared once the result is shown, so that only the calls caused by the click are counted.
    RoomcoreTesting::clearJournal();
    QPushButton *award = button(dialog, "btn_award_all");
    QTest::mouseClick(award, Qt::LeftButton);
    const auto cups = RoomcoreTesting::calls("AwardManager", "addUserCup");
    // Read right after the click without a wait, so the award has to be given within the click
    // handler. Only s2 has a score of 100; the 50 of s3 earns nothing.
    QCOMPARE(cups.size(), 1);
    QCOMPARE(cups.first().args.at(0).toString(), QStringLiteral("s2"));
    QVERIFY(!RoomcoreTesting::wasCalled("AwardManager", "addAllUserCup"));
    const auto action = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QCOMPARE(action.size(), 1);
    QCOMPARE(action.first().args.at(0).toInt(), 10);
    QCOMPARE(action.first().args.at(2).toString(), QStringLiteral("correct"));
    // A pause before the next award.
    QVERIFY(!award->isEnabled());
    // The button comes back by itself, with no further click or result.
    QTRY_VERIFY_WITH_TIMEOUT(award->isEnabled(), kWaitMs);
}

void TstInteractiveResultDialog::awardWithoutAnswersGoesToAll()
{
    // The dialog is left with no answers, so there are no full marks to pick out and the award
    // goes to everybody.
    m_server->neverAnswer(QLatin1String(kResult));
    InteractiveResultDialog *dialog = open();
    QTest::mouseClick(button(dialog, "btn_award_all"), Qt::LeftButton);
    QCOMPARE(RoomcoreTesting::calls("AwardManager", "addAllUserCup").size(), 1);
    QVERIFY(!RoomcoreTesting::wasCalled("AwardManager", "addUserCup"));
    // Unlike an award for full marks, the one for all sends no teacher action.
    QVERIFY(!RoomcoreTesting::wasCalled("ActionTracting", "sendTeacherAction"));
}

void TstInteractiveResultDialog::checkOpensTheStudentsPage()
{
    InteractiveResultDialog *dialog = open();
    QTRY_COMPARE_WITH_TIMEOUT(table(dialog)->rowCount(), 4, kWaitMs);
    QSignalSpy opened(dialog, &InteractiveResultDialog::loopOverStudent);
    // Row 1 is Ada, second in the server's order though her serial number is 5, so a mix-up of row
    // and serial number would open the wrong page.
    auto *check
        = table(dialog)->cellWidget(1, 3)->findChild<QPushButton *>(QStringLiteral("btn_lookover"));
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    // The page has the same host as the requests, and the interaction id is encoded here as well.
    QCOMPARE(opened.first().at(0).toString(),
             m_server->url(QStringLiteral("/interact/?userId=s1&showUserAns=true&lessonId=4001"
                                          "&questionId=q7&interactId=i%201%26x%3D2")));
    QCOMPARE(opened.first().at(1).toString(), QStringLiteral("Ada"));

    // The handler reads the student's id from this property at the time of the click. With an
    // empty id the click must do nothing, so the count stays at 1.
    check->setProperty("userId", QString());
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
}

void TstInteractiveResultDialog::clockShowsTotalMinutes_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("shown");
    // 9.4 seconds show as 9: the part of a second is dropped.
    QTest::newRow("seconds") << qint64(9400) << "00:09";
    QTest::newRow("under the hour") << qint64(59 * 60000 + 59000) << "59:59";
    // The minutes run on past 59: 3600000 ms are 60:00, neither back to 00:00 nor with an hours
    // field. Likewise 75 minutes and 3 seconds stay 75:03.
    QTest::newRow("the hour") << qint64(3600000) << "60:00";
    QTest::newRow("past the hour") << qint64(75 * 60000 + 3000) << "75:03";
}

void TstInteractiveResultDialog::clockShowsTotalMinutes()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, shown);
    InteractiveResultDialog *dialog = open();
    // The time is moved while the dialog is open, so its clock has to follow the server's time and
    // not count its own ticks.
    RoomcoreTesting::advanceServerTime(elapsedMs);
    QTRY_COMPARE_WITH_TIMEOUT(label(dialog, "label_time_used"), shown, kWaitMs);
}

QTEST_MAIN(TstInteractiveResultDialog)
#include "tst_interactiveresultdialog.moc"
