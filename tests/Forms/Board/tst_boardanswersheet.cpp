// Answer sheets as they reach the board, over the loopback room: the teacher's tab entry
// opens the sheet setup and then the live results, a second sheet is refused while the
// results are open, and a student's panel follows the sheet the room hands it.

#include "Forms/Board/board.h"

#include "tests/Dialogs/AnswerSheetDialog/answersheetclass.h"
#include "Canvas/canvasconfig.h"
#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "app/Util/windowsmanager.h"

#include "roomcore/answersheetwire.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include "widgets/classroomlayout.h"
#include "widgets/toasts.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace AnswerSheetClass;

namespace {

// Shared by the sheet and the answers of roomEvent, so that an answer refers to the sheet sent
// before it.
const char kSheetId[] = "sheet-1";

// Gives null when no results window is registered, which the tests use to check that it is closed.
AnswerSheetResultDialog *openResults()
{
    return qobject_cast<AnswerSheetResultDialog *>(
        WindowsManager::findWidget(QStringLiteral("AnswerSheetResultDialog")));
}

// What happens in the room, as the student's client sees it.
void roomEvent(const QString &event)
{
    const QString topic = QStringLiteral("answersheet");
    AnswerSheetWire::Answer answer;
    answer.sheetId = QLatin1String(kSheetId);
    // Answers are zero-based option indexes: 1 is B, which is also the right answer of the sheet
    // below. Both answer events use this value and differ in sender and nickname.
    answer.answers = { 1 };
    if (event == QLatin1String("sheet")) {
        AnswerSheetWire::Sheet sheet;
        sheet.sheetId = QLatin1String(kSheetId);
        sheet.options = { "A", "B", "C", "D" };
        sheet.rightAnswers = { 1 };
        sheet.number = 3;
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), topic, QStringLiteral("sheet"),
                                           AnswerSheetWire::sheetBody(sheet));
    } else if (event == QLatin1String("clear")) {
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), topic, QStringLiteral("clear"),
                                           {});
    } else if (event == QLatin1String("ownAnswer")) {
        answer.nickName = QStringLiteral("Ada");
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), topic, QStringLiteral("answer"),
                                           AnswerSheetWire::answerBody(answer));
    } else if (event == QLatin1String("otherAnswer")) {
        answer.nickName = QStringLiteral("Bo");
        RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), topic, QStringLiteral("answer"),
                                           AnswerSheetWire::answerBody(answer));
    } else if (event == QLatin1String("leave")) {
        PushAnswerSheetManager::instance()->resetState(); // the client leaves the room
    } else if (event == QLatin1String("restore")) {
        // Brings no new message: what comes back depends on the events delivered earlier in the
        // same test.
        PushAnswerSheetManager::instance()->syncStatus();
    } else {
        // QFAIL returns from this helper only. The test is marked as failed, but its caller goes
        // on with the next event.
        QFAIL(qPrintable(event));
    }
    // Lets queued work run before the next event, so that a list of events is handled in its
    // order.
    QCoreApplication::processEvents();
}

} // namespace

// Runs a real board and toolbar in a small classroom window and plays both sides of the room. The
// teacher tests click the tab entry and work the modal setup from a timer; the student tests
// change the identity first, build the board and then feed it room messages.
// PushAnswerSheetManager is a singleton that carries the sheet between these steps, so cleanup has
// to reset it. Dialogs are followed through guarded pointers, as the tests check that they are
// deleted and not just hidden.
class TestBoardAnswerSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabEntryOpensTheSetupThenTheResults();
    void secondSheetRefusedWhileResultsAreOpen();
    void answerReachesTheTeachersResults();
    void teacherReenteringSeesTheAnswersSoFar();
    void closingTheResultsEndsTheSheetForAll_data();
    void closingTheResultsEndsTheSheetForAll();
    void studentPanelFollowsTheRoom_data();
    void studentPanelFollowsTheRoom();
    void submittingOpensTheResultOverTheBoard_data();
    void submittingOpensTheResultOverTheBoard();

private:
    void makeBoard();
    void becomeStudent();
    StudentAnserSheetWidget *answerPanel() const;
    void chooseAnswerSheetEntry();
    // Runs the tab entry, and in the setup dialog marks the letters and sends.
    void sendSheetFromBoard(const QString &marks);

    // Owns the classroom window on which makeBoard puts the toolbar and the board; the two raw
    // pointers below are good only until cleanup resets it.
    std::unique_ptr<QWidget> m_classRoom;
    ToolBar *m_toolBar = nullptr;
    Board *m_board = nullptr;
    // Turns null when the dialog is deleted, which is how sendSheetFromBoard knows that the setup
    // has gone.
    QPointer<QDialog> m_setup;
    // Noted while the setup is open, because the dialog no longer exists when a test compares its
    // parent.
    QWidget *m_setupParent = nullptr;
    // Counts the setups of one test, including those that the refusal test would cancel.
    int m_setupsOpened = 0;
};

void TestBoardAnswerSheet::init()
{
    enter(); // the teacher t1 and the students s1, s2, s3
    DpiUtil::init();
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    m_setupsOpened = 0;
    m_setupParent = nullptr;
    // The submit test lets the result close itself while a 5 ms timer looks for it: 200 ms leaves
    // room for many looks and keeps the test short.
    setResultShowMs(200);
}

void TestBoardAnswerSheet::cleanup()
{
    // Goes before the classroom window, which is its parent in the teacher tests. In the student
    // tests there is no such window and this deletes null.
    delete openResults();
    m_classRoom.reset();
    // Drops a sheet that a test left running, which would otherwise still be there for the next
    // one.
    PushAnswerSheetManager::instance()->resetState();
}

void TestBoardAnswerSheet::makeBoard()
{
    m_classRoom = std::make_unique<QWidget>();
    m_classRoom->setObjectName(QStringLiteral("ClassRoomWidget"));
    m_classRoom->resize(800, 560);
    m_toolBar = new ToolBar(m_classRoom.get());
    m_toolBar->setupMenus(m_classRoom.get(), 0);
    m_board = new Board(m_classRoom.get(), m_toolBar);
    // The board covers y 0 to 479 and the toolbar starts at 490, so the board does not lie over
    // the entries that are clicked.
    m_board->setGeometry(0, 0, 800, 480);
    m_toolBar->move(20, 490);
    QVERIFY(ClassroomLayout::show(m_classRoom.get()));
}

void TestBoardAnswerSheet::becomeStudent()
{
    // Replaces the teacher identity left by init. Call it before makeBoard, so that the board is
    // built for a student. The id s1 matches the sender of the ownAnswer event, which makes that
    // answer this member's own.
    UserManager *user = UserManager::instance();
    user->setRole(0);
    user->setUserId(QStringLiteral("s1"));
    user->setNickName(QStringLiteral("Ada"));
}

// The panel is expected to exist, hidden, as soon as the board does, so a null here means that the
// board did not make it.
StudentAnserSheetWidget *TestBoardAnswerSheet::answerPanel() const
{
    return m_board->findChild<StudentAnserSheetWidget *>(QStringLiteral("StudentAnserSheetWidget"));
}

void TestBoardAnswerSheet::chooseAnswerSheetEntry()
{
    QWidget *entry = m_toolBar->tabMenu()->entry(TabAnswerSheet);
    QVERIFY(entry);
    // Goes through the toolbar as a user would, so the link from the entry to the board is tested
    // as well. When the entry opens the setup, the click can return only after that dialog's own
    // loop ends.
    QTest::mouseClick(entry, Qt::LeftButton);
}

void TestBoardAnswerSheet::sendSheetFromBoard(const QString &marks)
{
    // The setup runs modally: act in it from the event loop it runs.
    QTimer watch;
    watch.setInterval(5);
    // The timer is captured by reference, which holds because it lives on this function's stack
    // and its connection ends with it.
    connect(&watch, &QTimer::timeout, this, [this, &watch, marks] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up do nothing and leave the timer running.
        if (!dialog)
            return;
        // Stopped before the clicks, so that an event loop run by one of them cannot enter this
        // handler again for the same dialog.
        watch.stop();
        ++m_setupsOpened;
        m_setup = dialog;
        m_setupParent = dialog->parentWidget();
        // One click for each letter: "AC" marks option_A and option_C, and an empty string sends
        // the sheet with no click on an option.
        for (QChar letter : marks)
            click(dialog, QStringLiteral("option_%1").arg(letter));
        click(dialog, QStringLiteral("sendAnswer"));
    });
    // Compared with the count before the click and not with 1, because a test may send a second
    // sheet.
    const int opened = m_setupsOpened;
    // Must run before the click: once the modal loop has started, the code after the click is not
    // reached until the dialog closes.
    watch.start();
    chooseAnswerSheetEntry();
    QTRY_VERIFY_WITH_TIMEOUT(m_setupsOpened > opened, 10000);
    QTRY_VERIFY(!m_setup); // sending closes and deletes it
    QTRY_VERIFY(PushAnswerSheetManager::instance()->hasSheet()); // back from the room
}

void TestBoardAnswerSheet::tabEntryOpensTheSetupThenTheResults()
{
    makeBoard();
    sendSheetFromBoard(QStringLiteral("B"));
    QCOMPARE(m_setupsOpened, 1);
    QCOMPARE(m_setupParent, m_classRoom.get());

    AnswerSheetResultDialog *results = openResults();
    QVERIFY(results);
    QVERIFY(results->isVisible());
    QCOMPARE(results->parentWidget(), m_classRoom.get());
    // The mark made in the setup has travelled to the room and back and is shown as a letter.
    QCOMPARE(results->findChild<QLabel *>("answer_lable")->text(), QStringLiteral("B"));
    QVERIFY(PushAnswerSheetManager::instance()->hasSheet());
}

void TestBoardAnswerSheet::secondSheetRefusedWhileResultsAreOpen()
{
    makeBoard();
    sendSheetFromBoard(QStringLiteral("A"));
    QVERIFY(openResults());

    // Any setup that opens now is counted and cancelled.
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [this] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++m_setupsOpened;
            // An unexpected setup has to be closed from here, or its modal loop would hold the
            // test.
            dialog->reject();
        }
    });
    watch.start();
    chooseAnswerSheetEntry();
    QTRY_VERIFY(Toasts::shown(QStringLiteral("please close AnswerSheetResultDialog")));
    // Gives a setup that opens late about twenty ticks of the timer to be noticed; there is no
    // event to wait for when nothing should happen.
    QTest::qWait(100);
    // The one setup counted is that of the first sheet, from sendSheetFromBoard.
    QCOMPARE(m_setupsOpened, 1);
    QVERIFY(PushAnswerSheetManager::instance()->hasSheet());
}

void TestBoardAnswerSheet::answerReachesTheTeachersResults()
{
    makeBoard();
    sendSheetFromBoard(QStringLiteral("B"));
    AnswerSheetResultDialog *results = openResults();
    QVERIFY(results);

    // Index 1 is B, the letter expected in the table below.
    receiveAnswer(QStringLiteral("s2"), QStringLiteral("Bo"), { 1 });
    QTRY_COMPARE(results->findChild<QLabel *>("people_number")->text(), QStringLiteral("1"));
    QVERIFY(results->findChild<QLabel *>("ratio_lable")->text().startsWith(QLatin1Char('1')));
    auto *table = results->findChild<QTableWidget *>("detail_list");
    // The row is looked up by nickname, so the test does not depend on the order of the students.
    const auto rows = table->findItems(QStringLiteral("Bo"), Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(table->item(rows.first()->row(), 2)->text(), QStringLiteral("B"));
}

void TestBoardAnswerSheet::teacherReenteringSeesTheAnswersSoFar()
{
    makeBoard();
    sendSheetFromBoard(QStringLiteral("A"));
    receiveAnswer(QStringLiteral("s1"), QStringLiteral("Ada"), { 0 });
    receiveAnswer(QStringLiteral("s3"), QStringLiteral("Cy"), { 2 });
    // Both answers must be taken in before the window goes, since the reopened one is expected to
    // count them.
    QCoreApplication::processEvents();
    // Deleted and not closed: closing the window would end the sheet for the whole room, and there
    // would be nothing to come back to.
    delete openResults(); // the teacher's client goes away with the sheet still running
    QVERIFY(!openResults());

    PushAnswerSheetManager::instance()->syncStatus();
    QTRY_VERIFY(openResults());
    AnswerSheetResultDialog *results = openResults();
    QVERIFY(results->isVisible());
    // The new window has seen neither answer arrive, so the count of 2 has to come from what was
    // kept outside it.
    QCOMPARE(results->findChild<QLabel *>("people_number")->text(), QStringLiteral("2"));
    QCOMPARE(results->findChild<QLabel *>("answer_lable")->text(), QStringLiteral("A"));
}

void TestBoardAnswerSheet::closingTheResultsEndsTheSheetForAll_data()
{
    // The first two values are object names that the test clicks; "escape" and "window" are told
    // apart in the test and handled without a click.
    QTest::addColumn<QString>("how");
    QTest::newRow("close question button") << "close_question";
    QTest::newRow("title bar close") << "right_top_close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("the window's close") << "window";
}

void TestBoardAnswerSheet::closingTheResultsEndsTheSheetForAll()
{
    QFETCH(QString, how);
    makeBoard();
    sendSheetFromBoard(QStringLiteral("AC"));
    QPointer<AnswerSheetResultDialog> results = openResults();
    QVERIFY(results);
    // The key press needs a window that is up, and windowHandle() gives null until a native window
    // exists.
    QVERIFY(QTest::qWaitForWindowExposed(results.data()));
    // Forgets the sending of the sheet, so that the counts below cover the closing alone.
    RoomcoreTesting::clearJournal();

    if (how == QLatin1String("escape"))
        QTest::keyClick(results.data(), Qt::Key_Escape);
    else if (how == QLatin1String("window"))
        results->windowHandle()->close();
    else
        click(results.data(), how);

    QTRY_VERIFY(!results);
    QVERIFY(!PushAnswerSheetManager::instance()->hasSheet());
    // Exactly one is wanted: a close that passes through two handlers, such as a button and then
    // the close event, must not end the sheet twice.
    int clears = 0;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages("answersheet"))
        clears += message.type == QLatin1String("clear");
    QCOMPARE(clears, 1); // the students' panels go
    const auto reports = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
    QCOMPARE(reports.size(), 1);
    // The last argument is ABCD although the sheet was marked AC, so it does not carry the marked
    // answers.
    QCOMPARE(reports.first().args, (QVariantList { 18, QString(), QStringLiteral("ABCD") }));

    // A new sheet can be set up again.
    sendSheetFromBoard(QString());
    // One setup for the first sheet and one for the second, which shows that closing the results
    // lifted the refusal.
    QCOMPARE(m_setupsOpened, 2);
}

void TestBoardAnswerSheet::studentPanelFollowsTheRoom_data()
{
    QTest::addColumn<QStringList>("before"); // before the student's board exists
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("shown");

    QTest::newRow("a sent sheet shows the panel")
        << QStringList() << QStringList { "sheet" } << true;
    QTest::newRow("the teacher's close hides it")
        << QStringList() << QStringList { "sheet", "clear" } << false;
    QTest::newRow("another student's answer leaves it")
        << QStringList() << QStringList { "sheet", "otherAnswer" } << true;
    // The answer held from before comes from s2, so this student has still not answered and the
    // panel must come back.
    QTest::newRow("re-entering before answering shows it")
        << QStringList { "sheet", "otherAnswer" } << QStringList { "restore" } << true;
    QTest::newRow("re-entering after answering shows nothing")
        << QStringList { "sheet", "ownAnswer" } << QStringList { "restore" } << false;
    // "leave" empties the manager, so here the own answer arrives as a message after the sheet has
    // shown the panel again, and has to hide it.
    QTest::newRow("the room hands back the sheet, then the own answer")
        << QStringList { "sheet", "ownAnswer", "leave" } << QStringList { "sheet", "ownAnswer" }
        << false;
    QTest::newRow("re-entering a closed sheet shows nothing")
        << QStringList { "sheet", "clear" } << QStringList { "restore" } << false;
}

void TestBoardAnswerSheet::studentPanelFollowsTheRoom()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, shown);

    becomeStudent();
    for (const QString &event : qAsConst(before))
        roomEvent(event);
    makeBoard();
    StudentAnserSheetWidget *panel = answerPanel();
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), m_board);
    // Holds also for the rows where a sheet is already known: building the board does not show the
    // panel, the restore event does.
    QVERIFY(panel->isHidden());

    for (const QString &event : qAsConst(after))
        roomEvent(event);
    // Waits a fixed time because the rows that expect a hidden panel have no change to wait for.
    QTest::qWait(20);
    QCOMPARE(panel->isVisible(), shown);
    if (shown) {
        // The sheet's four options, and the panel at the board's bottom right corner, off
        // the middle of the page.
        QVERIFY(panel->findChild<QWidget *>("option_D")->isVisible());
        // The panel has more option buttons than this sheet uses; those past the fourth must stay
        // hidden.
        QVERIFY(panel->findChild<QWidget *>("option_E")->isHidden());
        QTRY_VERIFY(m_board->rect().contains(panel->geometry()));
        // QRect::right() is the last column inside the rectangle, hence the 1. On the 800 wide
        // board with a factor of 1, a panel ending at column 777 leaves 800 - 1 - 777 = 22. The
        // bottom works the same way: 480 - 1 - 467 = 12.
        QCOMPARE(m_board->width() - 1 - panel->geometry().right(), int(22 * DpiUtil::factor()));
        QCOMPARE(m_board->height() - 1 - panel->geometry().bottom(), int(12 * DpiUtil::factor()));
    }
    // The results window belongs to the teacher; a student must not get one in any of the rows.
    QVERIFY(!openResults());
}

void TestBoardAnswerSheet::submittingOpensTheResultOverTheBoard_data()
{
    QTest::addColumn<QString>("choice"); // the sheet's right answer is B
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sound");
    // B is index 1, the right answer set by the "sheet" event; C is index 2 and counts as wrong.
    QTest::newRow("right") << "B"
                           << "Congratulations"
                           << "result_success.mp3";
    QTest::newRow("wrong") << "C"
                           << "Sorry, keep trying!"
                           << "result_fault.mp3";
}

void TestBoardAnswerSheet::submittingOpensTheResultOverTheBoard()
{
    QFETCH(QString, choice);
    QFETCH(QString, text);
    QFETCH(QString, sound);
    // With this setting the sound is expected to go through the engine, where the journal records
    // it as playEffectFile, so the engine has to be initialised too.
    LocalSetting::instance()->setPlayAudioFileByRtc(true);
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    becomeStudent();
    makeBoard();
    roomEvent(QStringLiteral("sheet"));
    StudentAnserSheetWidget *panel = answerPanel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    RoomcoreTesting::clearJournal();

    // The result runs modally: look at it from the event loop it runs.
    QPointer<QWidget> result;
    bool seen = false;
    QWidget *resultParent = nullptr;
    QString resultText;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Only the first modal window is recorded; later ticks must not overwrite the values read
        // from it.
        if (!modal || seen)
            return;
        seen = true;
        result = modal;
        // Parent and text are taken now, because the result is gone by the time they are compared.
        resultParent = modal->parentWidget();
        if (auto *label = modal->findChild<QLabel *>(QStringLiteral("answer_label")))
            resultText = label->text();
    });
    watch.start();
    click(panel, QStringLiteral("option_%1").arg(choice));
    // Stays in the result's modal loop until that closes; the timer above fires inside this call.
    click(panel, QStringLiteral("pushButton"));

    // The click returns once the result has closed itself.
    QVERIFY(panel->isHidden());
    QVERIFY(seen);
    QCOMPARE(resultParent, m_board);
    QCOMPARE(resultText, text);
    QTRY_VERIFY(!result);
    // The board must not keep a hidden result either, or each submission would add one more child.
    QVERIFY(!m_board->findChild<StudentAnswerSheetResultDialog *>());
    const auto played = RoomcoreTesting::calls("RtcEngineBase", "playEffectFile");
    QCOMPARE(played.size(), 1);
    QCOMPARE(played.first().args.at(0).toString(),
             PathUtil::getBinDir() + QDir::separator() + sound);
}

QTEST_MAIN(TestBoardAnswerSheet)
#include "tst_boardanswersheet.moc"
