// The teacher's push of a web page, against a local class server: the local-copy request
// (its exact, encoded query), preview, push, the clock, the end by every way of closing,
// failures that leave the teacher able to try again, and replies after the dialog closed.

#include "Dialogs/PushWebDialog/pushwebdialog.h"
#include "Dialogs/PushWebDialog/selectcoursewaredialog.h"

#include "../../Forms/ClassRoom/modalanswerer.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "widgets/toasts.h"
#include "widgets/deletionhold.h"

#include <QApplication>
#include <QEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The tests register answers and look up requests by this path, so it must match the one the
// dialog asks for; otherwise waitForRequest() times out.
const char kLocalInfo[] = "/resource/local/info";
// A successful answer: HTTP 200 is not enough, the body's own code must be 200 too. The data
// object travels on to onPreviewWeb, where the preview test reads its path back.
const QByteArray kLocalOk = R"({"code":200,"data":{"path":"pages/p1","md5":"ab"}})";
// An upper limit, not a delay: the waiting macros return as soon as their condition holds.
constexpr int kWaitMs = 10000;

// Returns null when no button has that object name, and callers use the result directly, so these
// names must stay in step with the dialog's form.
QPushButton *button(QWidget *root, const char *name)
{
    return root->findChild<QPushButton *>(QLatin1String(name));
}

// Page 0 holds the address entry, page 1 the running push with its clock.
int page(QWidget *root)
{
    return root->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex();
}

// Joins the three labels with spaces, e.g. "01 00 05". Callers split on the space or take the last
// two characters as seconds, so they depend on two-digit labels.
QString clock(QWidget *root)
{
    QStringList parts;
    for (const char *name : { "time_hour", "time_min", "time_second" })
        parts << root->findChild<QLabel *>(QLatin1String(name))->text();
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TstPushWebDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // Qt Test runs this before every test function and again for every data row, so rows share
    // neither server nor dialog.
    void init();
    void cleanup();

    void chessParameter_data();
    void chessParameter();
    void pushableAddress_data();
    void pushableAddress();

    void presetsAreListedWithTheirTitles();
    void noPresetsHidesTheList();
    void previewAsksForTheTypedAddress();
    void pushShowsTheClockAndAnnounces();
    void failedPushLetsTheTeacherTryAgain_data();
    void failedPushLetsTheTeacherTryAgain();
    void invalidAddressAsksNothingOfTheServer();
    void everyCloseEndsThePush_data();
    void everyCloseEndsThePush();
    void replyAfterCloseTouchesNothing();
    void replyBeforeTheDeletionTouchesNothing();
    void restoreShowsTheRunningPush();
    void restoreNeedsAnAddressAndAStart_data();
    void restoreNeedsAnAddressAndAStart();

    void coursewareAddressIsStamped_data();
    void coursewareAddressIsStamped();
    void coursewareDialogHandsOnAddressAndTitle();

private:
    PushWebDialog *open(bool showPreview = true);
    void typeAddress(PushWebDialog *dialog, const QString &url);
    // Waits until at least count requests have come in and returns the count-th, counted from 1.
    LocalHttpServer::Request waitForRequest(int count = 1);

    std::unique_ptr<LocalHttpServer> m_server;
    // The dialog deletes itself after closing. The guarded pointer then turns null, which is what
    // the closing tests wait for.
    QPointer<PushWebDialog> m_dialog;
};

void TstPushWebDialog::init()
{
    // The reset comes first because the role, host and model values below are set on the room it
    // leaves behind.
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    // Taken from the running server, so it has to follow start().
    DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
    auto model = DataCenter::instance()->getClassroomModel();
    model->liveId = 10001;
    // The first preset is a chess page, so the dialog adds an id to it; the second is on another
    // site and has spaces around its address.
    model->pushPages
        = { { QStringLiteral("https://chess-h5.tarvinclass.net/interactive/chess?level=2"),
              QStringLiteral("Openings") },
            { QStringLiteral(" https://other.example/page "), QStringLiteral("Other") } };
    // Here the route sits behind "#/", the form stampedUrl() works on. SelectCoursewareDialog
    // shows this address when it opens.
    model->chessUrl = QStringLiteral("https://chess-h5.tarvinclass.net/#/interactive/chess?m=1");
    // Success is the default; a test that needs a failure serves the same path again with another
    // body or status.
    m_server->serve(QLatin1String(kLocalInfo), kLocalOk);
}

void TstPushWebDialog::cleanup()
{
    // Deleting null is harmless, so tests whose dialog has already gone need no special case. The
    // dialog goes before the requests are aborted, so nothing set off by the abort finds it alive,
    // and the server goes last.
    delete m_dialog.data();
    ZRNetworkManager::instance()->abortAll();
    m_server.reset();
}

// The dialog has no parent, so it is removed either by its own closing or by cleanup(). After a
// close the returned raw pointer may dangle; check m_dialog instead.
PushWebDialog *TstPushWebDialog::open(bool showPreview)
{
    m_dialog = new PushWebDialog(nullptr, showPreview);
    m_dialog->show();
    return m_dialog;
}

void TstPushWebDialog::typeAddress(PushWebDialog *dialog, const QString &url)
{
    // Sets the text in one step, with any leading space kept. A typed address wins over the
    // selected preset.
    dialog->findChild<QLineEdit *>(QStringLiteral("url"))->setText(url);
}

LocalHttpServer::Request TstPushWebDialog::waitForRequest(int count)
{
    // qWaitFor keeps the event loop running, which the dialog's request needs in order to go out.
    const bool arrived = QTest::qWaitFor(
        [&] { return m_server->received(QLatin1String(kLocalInfo)).size() >= count; }, kWaitMs);
    // QVERIFY cannot be used here because it returns without a value. The empty request makes the
    // caller's comparisons fail instead.
    if (!arrived)
        return {};
    return m_server->received(QLatin1String(kLocalInfo)).at(count - 1);
}

void TstPushWebDialog::chessParameter_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    const QString chess = QStringLiteral("https://chess-h5.tarvinclass.net/interactive/chess?");
    const QString zolp = QStringLiteral("https://chess-h5.tarvinclass.net/interactive/zolpChess?");
    // The parameter joins an existing query with "&": "level=2" becomes "level=2&id=77".
    QTest::newRow("appended after a parameter") << chess + "level=2" << chess + "level=2&id=77";
    // The "&" is added even when nothing follows the question mark, giving "chess?&id=77".
    QTest::newRow("appended to an empty query") << chess << chess + "&id=77";
    // The value is exchanged in place, so the order of the parameters stays as it was.
    QTest::newRow("replaced") << chess + "id=5&level=2" << chess + "id=77&level=2";
    QTest::newRow("replaced at the end") << chess + "level=2&id=5" << chess + "level=2&id=77";
    QTest::newRow("empty value replaced") << chess + "id=&a=1" << chess + "id=77&a=1";
    // "xid=5" contains the text "id=5". A plain text search would change the wrong parameter, so
    // the whole name has to match.
    QTest::newRow("a longer name is another parameter") << chess + "xid=5" << chess + "xid=5&id=77";
    // The same trap inside a value: "id=5" after "q=" does not start a parameter, so a new one is
    // appended.
    QTest::newRow("a value holding the name is not touched")
        << chess + "q=id=5" << chess + "q=id=5&id=77";
    // Text after "#" belongs to the fragment and never reaches the web server, so the parameter
    // has to go in front of it.
    QTest::newRow("before the fragment") << chess + "a=1#top" << chess + "a=1&id=77#top";
    QTest::newRow("second chess page") << zolp + "a=1" << zolp + "a=1&id=77";
    QTest::newRow("trimmed") << "  " + chess + "a=1 \n" << chess + "a=1&id=77";
    // The id stays 5 although the name matches, because the address is not a chess page.
    QTest::newRow("another site is only trimmed") << " https://www.example.com/p?id=5 "
                                                  << "https://www.example.com/p?id=5";
    // The host alone does not qualify; the path must be one of the chess pages as well.
    QTest::newRow("chess host without the page") << "https://chess-h5.tarvinclass.net/other?id=1"
                                                 << "https://chess-h5.tarvinclass.net/other?id=1";
}

void TstPushWebDialog::chessParameter()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    // The address is changed in place through the first argument, which is why url itself is
    // compared afterwards.
    PushWebDialog::setChessUrlParam(url, QStringLiteral("id"), QStringLiteral("77"));
    QCOMPARE(url, expected);
}

void TstPushWebDialog::pushableAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("pushable");
    QTest::newRow("https") << "https://a.example/p?x=1" << true;
    QTest::newRow("http") << "http://a.example/" << true;
    // The check does not trim. A caller that wants to accept surrounding spaces must remove them
    // first.
    QTest::newRow("leading space") << " https://a.example/" << false;
    // The scheme is compared by case, although URL schemes in general ignore it.
    QTest::newRow("upper-case scheme") << "HTTPS://a.example/" << false;
    QTest::newRow("other scheme") << "ftp://a.example/" << false;
    // Script and file addresses must be refused, since the address is meant to be opened as a web
    // page.
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "a.example/p" << false;
    QTest::newRow("empty") << "" << false;
}

void TstPushWebDialog::pushableAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, pushable);
    QCOMPARE(PushWebDialog::isPushableUrl(url), pushable);
}

void TstPushWebDialog::presetsAreListedWithTheirTitles()
{
    PushWebDialog *dialog = open();
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("list"));
    // isVisible() is true only when the parent windows are shown too, so this relies on open()
    // having shown the dialog.
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Openings"));
    // The first preset is selected from the start, so the preview click below works with nothing
    // typed.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(page(dialog), 0);
    QCOMPARE(dialog->size(), QSize(400, 335));
    // The flag is set while the dialog is open; everyCloseEndsThePush() checks that it is cleared
    // again.
    QVERIFY(TeacherPushWebManager::instance()->pushWebDialogShown);

    // The chosen preset goes out with a fresh id on its chess address.
    button(dialog, "btnPreview")->click();
    const LocalHttpServer::Request request = waitForRequest();
    // The page's address arrives percent-encoded inside the url parameter. Full decoding brings
    // back its own "?" and "&" so that it can be compared as text.
    const QString asked = QUrlQuery(QString::fromLatin1(request.query))
                              .queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    QVERIFY2(asked.startsWith("https://chess-h5.tarvinclass.net/interactive/chess?level=2&id="),
             qPrintable(asked));
    bool numeric = false;
    // Takes everything after "&id=". The id is not known beforehand, so its form is checked; an
    // empty or partly numeric text leaves numeric false.
    asked.section(QStringLiteral("&id="), 1).toUInt(&numeric);
    QVERIFY(numeric);
}

void TstPushWebDialog::noPresetsHidesTheList()
{
    // init() supplied two presets; they are removed before the dialog is built.
    DataCenter::instance()->getClassroomModel()->pushPages.clear();
    PushWebDialog *dialog = open();
    QVERIFY(!dialog->findChild<QListWidget *>(QStringLiteral("list"))->isVisible());

    // With nothing chosen and nothing typed the choice is empty: the invalid-link message.
    ModalAnswerer answerer;
    // The answer is registered before the click because the message box is modal: click() does not
    // return until the box has been closed.
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_ok"));
    button(dialog, "btnSend")->click();
    QCOMPARE(answerer.seen(), QStringList { QStringLiteral("ConfirmDialog") });
    // Gives a request sent by mistake time to arrive; without the wait the count would be zero in
    // any case.
    QTest::qWait(50);
    QCOMPARE(m_server->received().size(), 0);
    QVERIFY(button(dialog, "btnSend")->isEnabled());
}

void TstPushWebDialog::previewAsksForTheTypedAddress()
{
    PushWebDialog *dialog = open();
    QSignalSpy preview(dialog, &PushWebDialog::onPreviewWeb);
    // The characters are chosen to break careless escaping: a bare "&" would start a second
    // parameter, "#" would cut the query off, and "+" could be read as a space.
    const QString typed = QStringLiteral("https://a.example/p?x=1&y=a b+c#frag");
    typeAddress(dialog, typed);
    button(dialog, "btnPreview")->click();

    const LocalHttpServer::Request request = waitForRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    // Exactly one value, the page's address (its encoded form), escaped whole.
    const QString encodedPage = QUrl(typed).toString(QUrl::FullyEncoded);
    // The page's address is encoded twice. The space first becomes "%20" and then "%2520", while
    // "+" becomes "%2B", so "a b+c" travels as "a%2520b%2Bc".
    QCOMPARE(request.query, QByteArray("url=") + QUrl::toPercentEncoding(encodedPage));
    // One item proves that the "&" inside the page's address did not split the query.
    QCOMPARE(QUrlQuery(QString::fromLatin1(request.query)).queryItems().size(), 1);

    QVERIFY(preview.wait(kWaitMs));
    // The signal carries the address as typed, not the encoded form sent to the server.
    QCOMPARE(preview.first().at(0).toString(), typed);
    QCOMPARE(preview.first().at(1).toString(), PushWebDialog::tr("PushWeb"));
    // The third argument is the data object of the server's reply.
    QCOMPARE(preview.first().at(2).toJsonObject().value("path").toString(),
             QStringLiteral("pages/p1"));
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("PushWebPreview")));
    // A preview pushes nothing: the teacher may look again, and push later.
    QCOMPARE(page(dialog), 0);
    QVERIFY(button(dialog, "btnSend")->isEnabled());
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setWebInfoWithLocal"));
    button(dialog, "btnPreview")->click();
    // wait() counts only signals emitted after it is called, so the first preview cannot satisfy
    // this one.
    QVERIFY(preview.wait(kWaitMs));
}

void TstPushWebDialog::pushShowsTheClockAndAnnounces()
{
    PushWebDialog *dialog = open(false);
    QVERIFY(!button(dialog, "btnPreview")->isVisible());
    const QString typed = QStringLiteral("https://a.example/lesson");
    typeAddress(dialog, typed);
    // Taken before the click, as the lower limit for the announced start time.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    button(dialog, "btnSend")->click();
    // The button is disabled within the click itself, before any reply, so a second click cannot
    // start a second push.
    QVERIFY(!button(dialog, "btnSend")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(page(dialog), 1, kWaitMs);

    QCOMPARE(dialog->size(), QSize(400, 278));
    // A typed address comes without a title, so the dialog's general one is shown.
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("content2"))->text(),
             PushWebDialog::tr("PushWeb"));
    const auto announced = RoomcoreTesting::calls("TeacherPushWebManager", "setWebInfoWithLocal");
    QCOMPARE(announced.size(), 1);
    // The clock counts from the push: never more than the time since the announced start.
    const QStringList hms = clock(dialog).split(QLatin1Char(' '));
    QCOMPARE(hms.size(), 3);
    // Turns the labels back into seconds: "00 01 05" gives 0 + 60 + 5 = 65.
    const qint64 shown
        = hms.at(0).toLongLong() * 3600 + hms.at(1).toLongLong() * 60 + hms.at(2).toLongLong();
    QVERIFY(shown >= 0);
    // Argument 3 is the announced start in seconds. The labels were read before the current time
    // is taken here, so a correct clock cannot be ahead.
    QVERIFY(shown
            <= QDateTime::currentSecsSinceEpoch() - announced.first().args.at(3).toLongLong());
    QCOMPARE(announced.first().args.at(0).toString(), typed);
    QVERIFY(announced.first().args.at(3).toLongLong() >= before);
    QVERIFY(RoomcoreTesting::wasCalled("TeacherBoardManager", "clearPPTAuth"));
    const auto action = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QCOMPARE(action.size(), 1);
    // A started push is recorded with 15 and an ended one with 16; see everyCloseEndsThePush().
    QCOMPARE(action.first().args.at(0).toInt(), 15);
    QCOMPARE(action.first().args.at(2).toString(), typed);
    const auto events = RoomcoreTesting::events();
    // Other events may be recorded around the push, so the list is searched instead of relying on
    // a position.
    QVERIFY(std::any_of(events.cbegin(), events.cend(), [](const EventTracting::Event &e) {
        return e.name == QLatin1String("PushWebSend")
            && e.value == QLatin1String("type=Screensharing");
    }));
    // The clock moves on.
    QTRY_COMPARE_WITH_TIMEOUT(clock(dialog).right(2) != QStringLiteral("00"), true, kWaitMs);
}

void TstPushWebDialog::failedPushLetsTheTeacherTryAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason"); // part of what the teacher is told
    QTest::newRow("HTTP error") << 500 << QByteArray("oops") << "network error";
    // The HTTP status is fine but the body refuses, and the server's own message must reach the
    // teacher.
    QTest::newRow("refused") << 200 << QByteArray(R"({"code":403,"message":"not yours"})")
                             << "not yours";
    QTest::newRow("bad JSON") << 200 << QByteArray("{\"code\":") << "unreadable";
    // Valid JSON, but an array: the 200 inside it must not pass for a success code.
    QTest::newRow("not an object") << 200 << QByteArray("[200]") << "unreadable";
}

void TstPushWebDialog::failedPushLetsTheTeacherTryAgain()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    // Replaces the good answer registered by init() for the same path.
    m_server->serve(QLatin1String(kLocalInfo), body, status);
    PushWebDialog *dialog = open();
    typeAddress(dialog, QStringLiteral("https://a.example/"));
    button(dialog, "btnSend")->click();
    // Checked first, because otherwise the wait for the enabled button below could pass before the
    // request had even failed.
    QVERIFY(!button(dialog, "btnSend")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button(dialog, "btnSend")->isEnabled(), kWaitMs);
    QCOMPARE(page(dialog), 0);
    QVERIFY2(Toasts::texts().join(QLatin1Char('\n')).contains(reason),
             qPrintable(Toasts::texts().join(QLatin1Char('\n'))));
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setWebInfoWithLocal"));

    // Once the server answers, the same button pushes.
    m_server->serve(QLatin1String(kLocalInfo), kLocalOk);
    button(dialog, "btnSend")->click();
    QTRY_COMPARE_WITH_TIMEOUT(page(dialog), 1, kWaitMs);
    // One call over the whole test: the failed attempt announced nothing and the second announced
    // once.
    QCOMPARE(RoomcoreTesting::calls("TeacherPushWebManager", "setWebInfoWithLocal").size(), 1);
}

void TstPushWebDialog::invalidAddressAsksNothingOfTheServer()
{
    PushWebDialog *dialog = open();
    // The leading space alone makes the address invalid, which shows that typed text is not
    // trimmed before the check.
    typeAddress(dialog, QStringLiteral(" https://a.example/"));
    ModalAnswerer answerer;
    // One answer for each of the two clicks below.
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_ok"));
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_ok"));
    button(dialog, "btnPreview")->click();
    button(dialog, "btnSend")->click();
    QCOMPARE(answerer.seen().size(), 2);
    QTest::qWait(50);
    QCOMPARE(m_server->received().size(), 0);
    QVERIFY(button(dialog, "btnSend")->isEnabled());
}

void TstPushWebDialog::everyCloseEndsThePush_data()
{
    // The value is either a button's object name or one of the two words handled separately in the
    // test, "Escape" and "close".
    QTest::addColumn<QString>("how");
    QTest::newRow("end button") << "btnEnd";
    QTest::newRow("close button") << "btn_close";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("window close") << "close";
}

void TstPushWebDialog::everyCloseEndsThePush()
{
    QFETCH(QString, how);
    PushWebDialog *dialog = open();
    typeAddress(dialog, QStringLiteral("https://a.example/x"));
    button(dialog, "btnSend")->click();
    QTRY_COMPARE_WITH_TIMEOUT(page(dialog), 1, kWaitMs);
    QSignalSpy exit(dialog, &PushWebDialog::onExit);
    QSignalSpy shown(TeacherPushWebManager::instance(), &TeacherPushWebManager::sigShowPushWeb);
    // Drops what the push itself recorded, so the counts below belong to the closing alone.
    RoomcoreTesting::clearJournal();

    if (how == QLatin1String("Escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        dialog->close();
    else
        QTest::mouseClick(button(dialog, how.toLatin1().constData()), Qt::LeftButton);

    // Checked without running the event loop: the signal must be emitted during the close, not
    // later. Exactly one also means that no way of closing ends the push twice.
    QCOMPARE(exit.size(), 1);
    QCOMPARE(RoomcoreTesting::calls("TeacherPushWebManager", "clearInfo").size(), 1);
    const auto action = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QCOMPARE(action.size(), 1);
    QCOMPARE(action.first().args.at(0).toInt(), 16);
    QCOMPARE(action.first().args.at(2).toString(), QStringLiteral("https://a.example/x"));
    // The deletion follows once events run. From here on the raw dialog pointer must not be used.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toBool(), false);
    QVERIFY(!TeacherPushWebManager::instance()->pushWebDialogShown);
}

void TstPushWebDialog::replyAfterCloseTouchesNothing()
{
    // The server accepts requests but keeps its answers back until release(), so the dialog can be
    // closed while both are outstanding.
    m_server->holdAfter(QLatin1String(kLocalInfo), 0);
    PushWebDialog *dialog = open();
    QSignalSpy preview(dialog, &PushWebDialog::onPreviewWeb);
    typeAddress(dialog, QStringLiteral("https://a.example/slow"));
    button(dialog, "btnPreview")->click();
    button(dialog, "btnSend")->click();
    // Both requests must have reached the server before the close, or there would be no late
    // replies to test.
    waitForRequest(2);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
    // Clears what the close recorded, so that anything found later comes from the replies.
    RoomcoreTesting::clearJournal();

    m_server->release();
    // Both replies arrive and are dropped: nothing is announced or reported.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, kWaitMs);
    // Closed connections do not mean that the client has handled its replies; this lets events
    // still in the queue run before the checks.
    QTest::qWait(100);
    QCOMPARE(preview.size(), 0);
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setWebInfoWithLocal"));
    QVERIFY(!RoomcoreTesting::wasCalled("ActionTracting", "sendTeacherAction"));
}

// Differs from the test above in that the dialog is closed but still exists when the replies come
// in, so its destruction cannot be what stops them.
void TstPushWebDialog::replyBeforeTheDeletionTouchesNothing()
{
    m_server->holdAfter(QLatin1String(kLocalInfo), 0);
    PushWebDialog *dialog = open();
    QSignalSpy preview(dialog, &PushWebDialog::onPreviewWeb);
    typeAddress(dialog, QStringLiteral("https://a.example/slow"));
    button(dialog, "btnPreview")->click();
    button(dialog, "btnSend")->click();
    waitForRequest(2);
    // Must be in place before the key press, since it catches the deletion that the close asks
    // for.
    auto hold = std::make_unique<DeletionHold>(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(hold->held(), kWaitMs);
    RoomcoreTesting::clearJournal();

    // Both replies reach the closed dialog before its deletion and are dropped.
    m_server->release();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, kWaitMs);
    QTest::qWait(100);
    // Proves that the dialog outlived the replies; without this the test would only repeat the
    // previous one.
    QVERIFY(!m_dialog.isNull());
    QCOMPARE(preview.size(), 0);
    QCOMPARE(page(dialog), 0);
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setWebInfoWithLocal"));
    QVERIFY(!RoomcoreTesting::wasCalled("ActionTracting", "sendTeacherAction"));
    // Releasing the hold lets the deletion go ahead, and the wait confirms that it does.
    hold.reset();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kWaitMs);
}

void TstPushWebDialog::restoreShowsTheRunningPush()
{
    PushWebDialog *dialog = open();
    // 3605 seconds is one hour and five seconds, so the clock should read about "01 00 05".
    dialog->restorePush(QStringLiteral("https://a.example/r"), QStringLiteral("Running"),
                        QDateTime::currentSecsSinceEpoch() - 3605);
    QCOMPARE(page(dialog), 1);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("url"))->text(),
             QStringLiteral("https://a.example/r"));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("content2"))->text(),
             QStringLiteral("Running"));
    // From the next tick the clock counts from the push's own start.
    QTRY_VERIFY_WITH_TIMEOUT(clock(dialog).startsWith(QStringLiteral("01 00 ")), kWaitMs);
    // At least 5, not exactly 5, because time passes before the first tick is seen.
    QVERIFY(clock(dialog).right(2).toInt() >= 5);
    // Restoring only shows a push that is already running; announcing it again would start it a
    // second time.
    QVERIFY(!RoomcoreTesting::wasCalled("TeacherPushWebManager", "setWebInfoWithLocal"));
}

void TstPushWebDialog::restoreNeedsAnAddressAndAStart_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<qint64>("start");
    // Zero and negative starts are refused even with a valid address; the last row has a valid
    // start but an address without a scheme.
    QTest::newRow("no start") << "https://a.example/" << qint64(0);
    QTest::newRow("negative start") << "https://a.example/" << qint64(-5);
    QTest::newRow("invalid address") << "a.example" << qint64(1700000000);
}

void TstPushWebDialog::restoreNeedsAnAddressAndAStart()
{
    QFETCH(QString, url);
    QFETCH(qint64, start);
    PushWebDialog *dialog = open();
    dialog->restorePush(url, QStringLiteral("T"), start);
    QCOMPARE(page(dialog), 0);
    // The size of the entry page: the dialog must not have shrunk to the 278 pixels of the running
    // push.
    QCOMPARE(dialog->size(), QSize(400, 335));
}

void TstPushWebDialog::coursewareAddressIsStamped_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    // The stamp goes in as a query in front of the first "#/". The "a=1" behind it is part of the
    // route and stays there.
    QTest::newRow("route") << "https://h/app/#/chess?a=1"
                           << "https://h/app/?time=42#/chess?a=1";
    QTest::newRow("first route only") << "https://h/#/a/#/b"
                                      << "https://h/?time=42#/a/#/b";
    // "#x" has no slash after it, so it is an ordinary fragment and the address gets no stamp.
    QTest::newRow("no route") << "https://h/app#x"
                              << "https://h/app#x";
    QTest::newRow("trimmed") << " https://h/#/c "
                             << "https://h/?time=42#/c";
    QTest::newRow("empty") << ""
                           << "";
}

void TstPushWebDialog::coursewareAddressIsStamped()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    // The time is passed in, so a fixed 42 gives a predictable result.
    QCOMPARE(SelectCoursewareDialog::stampedUrl(url, 42), expected);
}

void TstPushWebDialog::coursewareDialogHandsOnAddressAndTitle()
{
    // Guarded because this dialog also deletes itself after closing.
    QPointer<SelectCoursewareDialog> dialog = new SelectCoursewareDialog(nullptr);
    auto *url = dialog->findChild<QLineEdit *>(QStringLiteral("url"));
    QCOMPARE(url->text(), DataCenter::instance()->getClassroomModel()->chessUrl);
    // The address is shown but cannot be edited; a different one comes in through
    // setUrlAndTitle().
    QVERIFY(!url->isEnabled());
    dialog->setUrlAndTitle(QStringLiteral("https://h/#/z"), QStringLiteral("Chess two"));
    QSignalSpy opened(dialog.data(), &SelectCoursewareDialog::onOpenUrl);
    dialog->show();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    button(dialog, "btnSend")->click();
    QCOMPARE(opened.size(), 1);
    const QString address = opened.first().at(0).toString();
    QVERIFY2(address.startsWith(QStringLiteral("https://h/?time=")), qPrintable(address));
    QVERIFY(address.section('=', 1).section('#', 0, 0).toLongLong() >= before);
    QCOMPARE(opened.first().at(1).toString(), QStringLiteral("Chess two"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kWaitMs);

    // The close button hands on nothing.
    dialog = new SelectCoursewareDialog(nullptr);
    // A new spy is needed, as the first one watched a dialog that is gone.
    QSignalSpy closed(dialog.data(), &SelectCoursewareDialog::onOpenUrl);
    dialog->show();
    QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kWaitMs);
    // Counted after the deletion, so a signal emitted at any point of the closing would show up.
    QCOMPARE(closed.size(), 0);
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests.
QTEST_MAIN(TstPushWebDialog)
#include "tst_pushwebdialog.moc"
