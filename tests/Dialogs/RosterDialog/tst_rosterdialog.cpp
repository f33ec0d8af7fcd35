// The teacher's roster window over the loopback room: 1, 20 and 200 students listed, each
// count column sorting, the buttons of the row under the pointer and what they ask of
// Roomcore (once), who may take a seat, the bottom bar, and the seat rotation's intervals.

#include "../../Forms/ClassRoom/rosterclass.h"

#include "BaseWidgets/dstatebutton.h"
#include "Dialogs/RosterDialog/rosterdialog.h"
#include "app/Controls/dpiutil.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/awardmanager.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace RosterClass;

namespace {

// Column indexes in the roster table. They are passed to count() to read a cell and to setCount()
// to choose which kind of event raises the count, so they have to follow the table's layout.
enum Column { TrophyColumn = 2, HandupCountColumn = 3, StageCountColumn = 4 };

QTableWidget *table(const RosterDialog &dialog)
{
    return dialog.findChild<QTableWidget *>(QStringLiteral("list"));
}

// Turns student numbers into the names the table shows, so that expected orders can be written as
// short lists such as { 2, 4, 3, 1 }.
QStringList studentNames(const QList<int> &numbers)
{
    QStringList result;
    for (int number : numbers)
        result << studentName(number);
    return result;
}

// Makes whole turns, up and then down. The sync is settled after each half so that the room has
// handled one change before the next is asked for.
void stageTurns(int number, int turns)
{
    for (int i = 0; i < turns; ++i) {
        StageManager::instance()->userStageUp(studentId(number), QRect(0, 0, 100, 80), 0);
        RoomcoreTesting::settleSync();
        StageManager::instance()->userStageDown(studentId(number));
        RoomcoreTesting::settleSync();
    }
}

// Adds value events to whatever the student already has, so it gives the exact count only when
// starting from zero. A value of 0 does nothing.
void setCount(int column, int number, int value)
{
    for (int i = 0; i < value; ++i) {
        if (column == TrophyColumn) {
            // The trophy is given by the teacher's side and needs a settle to come back through
            // the room, while a hand-up is received as the student's own message, up and then
            // down.
            AwardManager::instance()->addUserCup(studentId(number), false);
            RoomcoreTesting::settleSync();
        } else if (column == HandupCountColumn) {
            RoomcoreTesting::receiveFromMember(studentId(number), QStringLiteral("handup"),
                                               QStringLiteral("up"));
            RoomcoreTesting::receiveFromMember(studentId(number), QStringLiteral("handup"),
                                               QStringLiteral("down"));
        }
    }
    // Outside the loop because stageTurns() repeats by itself; calling it inside would make value
    // * value turns.
    if (column == StageCountColumn)
        stageTurns(number, value);
}

// The holder of a row's buttons, found inside the cell widget of column 1. The row must exist; the
// hover test reads the holder's visibility to tell which row is active.
QWidget *revealed(const RosterDialog &dialog, int row)
{
    return table(dialog)->cellWidget(row, 1)->findChild<QWidget *>(
        QStringLiteral("kPerformWidget"));
}

} // namespace

// Most tests follow one order: enter() sets up the room, the dialog is built, and students join
// afterwards, so that the rows change in answer to the room's messages. The few that seat students
// or store settings before building the dialog check what it picks up at the start.
class TstRosterDialog : public QObject
{
    Q_OBJECT
private slots:
    // Done once, before any dialog is built.
    void initTestCase() { DpiUtil::init(); }

    void listsEveryStudent_data()
    {
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("every"); // every n-th student comes, from the last
        QTest::newRow("one") << 1 << 1;
        // With 20 students and a step of 3, students 20, 17, 14, 11, 8, 5 and 2 join in that
        // order, and the other 13 stay offline.
        QTest::newRow("twenty") << 20 << 3;
        QTest::newRow("two hundred") << 200 << 7;
    }

    void listsEveryStudent()
    {
        QFETCH(int, students);
        QFETCH(int, every);
        enter(students);
        RosterDialog dialog;
        QList<int> expected;
        // Expected order: those online first, in the order they joined, then the offline ones by
        // ascending number. For 20 and 3 that is 20, 17, ... 2, then 1, 3, 4, 6 and so on. Joining
        // from the last number down keeps the joining order distinct from the numeric one.
        for (int number = students; number > 0; number -= every) {
            join(studentId(number));
            expected << number;
        }
        for (int number = 1; number <= students; ++number) {
            if (!expected.contains(number))
                expected << number;
        }
        QCOMPARE(names(table(dialog)), studentNames(expected));
        // The dialog is never shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the header itself was hidden.
        QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("headerWidget"))->isHidden());
    }

    void eachCountColumnSorts_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("column");
        QTest::newRow("trophies") << "cupnumWidget" << int(TrophyColumn);
        QTest::newRow("hand-ups") << "handupnumWidget" << int(HandupCountColumn);
        QTest::newRow("stage turns") << "goonnumWidget" << int(StageCountColumn);
    }

    void eachCountColumnSorts()
    {
        QFETCH(QString, header);
        QFETCH(int, column);
        enter(4);
        RosterDialog dialog;
        dialog.show();
        for (int number = 1; number <= 4; ++number)
            join(studentId(number));
        // Students 2 and 4 share the count 0 so that the handling of ties shows as well.
        const int counts[] = { 2, 0, 1, 0 };
        for (int number = 1; number <= 4; ++number)
            setCount(column, number, counts[number - 1]);
        // Makes sure the events have reached the table; otherwise a wrong order below could come
        // from missing counts and not from the sort.
        QCOMPARE(count(table(dialog), studentId(1), column), 2);

        auto *cell = dialog.findChild<QWidget *>(header);
        QTest::mouseClick(cell, Qt::LeftButton);
        // Ascending by count: 0, 0, 1, 2. The second click gives 2, 1, 0, 0 with student 2 still
        // before 4, so ties keep their order and the descending list is not simply the ascending
        // one reversed.
        QCOMPARE(names(table(dialog)), studentNames({ 2, 4, 3, 1 }));
        QTest::mouseClick(cell, Qt::LeftButton);
        QCOMPARE(names(table(dialog)), studentNames({ 1, 3, 2, 4 }));
        // Another column's first click sorts it ascending.
        auto *other = dialog.findChild<QWidget *>(header == QLatin1String("cupnumWidget")
                                                      ? QStringLiteral("goonnumWidget")
                                                      : QStringLiteral("cupnumWidget"));
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(names(table(dialog)), studentNames({ 1, 3, 2, 4 }));
    }

    void aRowBuiltAfterASortTakesItsSortedPlace()
    {
        enter(4);
        RosterDialog dialog;
        dialog.show();
        for (int number = 1; number <= 4; ++number)
            join(studentId(number));
        const int cups[] = { 2, 0, 1, 0 };
        for (int number = 1; number <= 4; ++number)
            setCount(TrophyColumn, number, cups[number - 1]);
        QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("cupnumWidget")),
                          Qt::LeftButton);
        QCOMPARE(names(table(dialog)), studentNames({ 2, 4, 3, 1 }));
        // Listed again at once, offline: in its place by trophies, not below the others.
        leave(studentId(3));
        QCOMPARE(names(table(dialog)), studentNames({ 2, 4, 3, 1 }));
        // The order is the same before and after, so it cannot show that the leave took effect;
        // the state of the stage button does.
        QCOMPARE(button(table(dialog), studentId(3), "kStageName")->state(), -1);
    }

    // The columns and rows come from the RosterClass helpers, as does the check in the test
    // itself, so the two have to change together.
    void nameColourFollowsTheClassWindow_data() { nameColourRows(); }

    void nameColourFollowsTheClassWindow()
    {
        enter(1);
        RosterDialog dialog;
        dialog.show();
        checkNameColour(table(dialog));
    }

    // Each row gives the button, the state the student joins with, and the one call a click must
    // cause with its exact arguments. The join data matters as much as the button, since it
    // decides what the click asks for: microphone 0 leads to a request for 1.
    void rowButtonsAskRoomcoreOnce_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QJsonObject>("joining");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariantList>("args");
        const QString id = studentId(1);
        // Off is 0, as the tile's camera button says it; a camera off by the member's own
        // switch (-1) or by the teacher's (0) shows off and is switched on.
        QTest::newRow("camera off")
            << "kCameraName" << QJsonObject { { "camera", 1 } } << "MemberManager"
            << "updateCamera" << QVariantList { id, 0 };
        QTest::newRow("camera the member switched off, on")
            << "kCameraName" << QJsonObject { { "camera", -1 } } << "MemberManager"
            << "updateCamera" << QVariantList { id, 1 };
        QTest::newRow("camera the teacher switched off, on")
            << "kCameraName" << QJsonObject { { "camera", 0 } } << "MemberManager"
            << "updateCamera" << QVariantList { id, 1 };
        QTest::newRow("microphone on")
            << "kMicName" << QJsonObject { { "microphone", 0 } } << "MemberManager"
            << "updateMicrophone" << QVariantList { id, 1 };
        QTest::newRow("pen") << "kPenName" << QJsonObject { { "supportPen", true } }
                             << "TeacherBoardManager"
                             << "setPPTAuthUser" << QVariantList { id, true };
        QTest::newRow("seat") << "kVisibleName" << QJsonObject { { "platform", "windows" } }
                              << "GoOnManager"
                              << "setUserGoOn" << QVariantList { id, true, false };
        QTest::newRow("trophy") << "kAddCupName" << QJsonObject() << "AwardManager"
                                << "addUserCup" << QVariantList { id, true };
    }

    void rowButtonsAskRoomcoreOnce()
    {
        QFETCH(QString, buttonName);
        QFETCH(QJsonObject, joining);
        QFETCH(QString, className);
        QFETCH(QString, operation);
        QFETCH(QVariantList, args);
        enter(1);
        RosterDialog dialog;
        join(studentId(1), joining);
        // The join may itself cause calls, so the journal is emptied after it and just before the
        // click.
        RoomcoreTesting::clearJournal();
        // The dialog is not shown, so click() is called directly instead of sending a mouse event.
        // It does nothing on a disabled button, so a button wrongly left disabled fails the count
        // below.
        button(table(dialog), studentId(1), qPrintable(buttonName))->click();
        const auto calls = RoomcoreTesting::calls(className, operation);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args, args);
    }

    void whoMayTakeASeat_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("seated"); // students seated before, of 2 seats
        QTest::addColumn<bool>("asked");
        QTest::newRow("desktop") << "windows" << 0 << true;
        QTest::newRow("older desktop naming no platform") << "" << 0 << true;
        QTest::newRow("phone") << "iphone" << 0 << false;
        QTest::newRow("web") << "web" << 0 << false;
        QTest::newRow("seats full") << "windows" << 2 << false;
    }

    void whoMayTakeASeat()
    {
        QFETCH(QString, platform);
        QFETCH(int, seated);
        QFETCH(bool, asked);
        enter(3);
        UserManager::instance()->setMaxGoonCount(2);
        // Seats are filled from student 2 upwards, which keeps student 1 free as the one who asks.
        // With seated = 2, students 2 and 3 take both seats, all that setMaxGoonCount(2) allows.
        for (int number = 2; number < 2 + seated; ++number) {
            join(studentId(number));
            GoOnManagerBase::current()->setUserGoOn(studentId(number), true, false);
        }
        RoomcoreTesting::settleSync();
        RosterDialog dialog;
        // Student 1 joins last, with the platform under test, when the seats are already taken and
        // the dialog exists.
        join(studentId(1), { { "platform", platform } });
        RoomcoreTesting::clearJournal();
        DStateButton *seat = button(table(dialog), studentId(1), "kVisibleName");
        QCOMPARE(seat->state(), 0);
        seat->click();
        QCOMPARE(RoomcoreTesting::wasCalled(QStringLiteral("GoOnManager"),
                                            QStringLiteral("setUserGoOn")),
                 asked);
        // Read before the sync is settled: an accepted click shows on the button at once, and a
        // refused one leaves it at 0. The check after settling makes sure the room's answer does
        // not undo or flip it.
        QCOMPARE(seat->state(), asked ? 1 : 0);
        if (asked) {
            RoomcoreTesting::settleSync();
            QCOMPARE(seat->state(), 1); // the room's echo
        }
    }

    void bottomBar_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("mute all") << "btn_mute_all"
                                  << "MemberManager"
                                  << "updateAllMicrophone" << QVariantList { false };
        QTest::newRow("unmute all") << "btn_unmute_all"
                                    << "MemberManager"
                                    << "updateAllMicrophone" << QVariantList { true };
        // Empty arguments, because this call goes to the whole class and names no student.
        QTest::newRow("trophy for all") << "btn_trophy_all"
                                        << "AwardManager"
                                        << "addAllUserCup" << QVariantList();
    }

    void bottomBar()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, className);
        QFETCH(QString, operation);
        QFETCH(QVariantList, args);
        enter(2);
        RosterDialog dialog;
        dialog.show();
        auto *pressed = dialog.findChild<QPushButton *>(buttonName);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QTest::mouseClick(pressed, Qt::LeftButton); // the trophies wait before a second round
        const auto calls = RoomcoreTesting::calls(className, operation);
        // Each button is pressed twice in a row. The microphone buttons ask both times, while the
        // second press for trophies comes too soon and must not ask again.
        QCOMPARE(calls.size(), buttonName == QLatin1String("btn_trophy_all") ? 1 : 2);
        QCOMPARE(calls.first().args, args);
    }

    void rotationIntervals_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("intervalMs");
        // The row names are also the texts expected in the combo box, through currentDataTag(), so
        // renaming a row breaks the test. Index 1 has no row because it is the stored setting the
        // test starts from.
        QTest::newRow("15s") << 0 << 15000;
        QTest::newRow("60s") << 2 << 60000;
        QTest::newRow("120s") << 4 << 120000;
    }

    void rotationIntervals()
    {
        QFETCH(int, index);
        QFETCH(int, intervalMs);
        enter(2);
        // The settings are stored and the rotation is started before the dialog is built, so that
        // the dialog has a running rotation to show. Index 1 stands for 30s, or 30000 ms, as
        // checked below.
        LocalSetting::instance()->setAutomaticrotation(true);
        LocalSetting::instance()->setMaticrotationInterval(1);
        UserVideoManager *seats = UserVideoManager::instance();
        seats->setAutoPolling(true, 1);
        RosterDialog dialog;
        dialog.show();
        auto *tick = dialog.findChild<QCheckBox *>(QStringLiteral("btn_auto_scroll"));
        auto *intervals = dialog.findChild<QComboBox *>(QStringLiteral("combo_interval"));
        // Shown as stored, and the running rotation left alone.
        QVERIFY(tick->isChecked());
        QCOMPARE(intervals->currentText(), QStringLiteral("30s"));
        QCOMPARE(intervals->count(), 5);
        QCOMPARE(seats->pollingIntervalMs(), 30000);

        // Setting the index from code emits currentIndexChanged() but not activated(), so the
        // dialog has to listen to the former for this step to work. The new choice must reach both
        // the running rotation, in milliseconds, and the stored setting, as an index.
        intervals->setCurrentIndex(index);
        QCOMPARE(intervals->currentText(), QTest::currentDataTag());
        QVERIFY(seats->isAutoPolling());
        QCOMPARE(seats->pollingIntervalMs(), intervalMs);
        QCOMPARE(LocalSetting::instance()->getMaticrotationInterval(), index);
        // Clicks near the left edge, where the box is drawn. A click at the centre, the default,
        // can miss when the widget is wider than its box and text.
        QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(4, tick->height() / 2));
        QVERIFY(!seats->isAutoPolling());
        QVERIFY(!LocalSetting::instance()->isAutomaticrotation());
    }

    void onlyTheRowUnderThePointerShowsItsButtons()
    {
        enter(3);
        RosterDialog dialog;
        dialog.show();
        // The mouse moves below need a window that is really on screen, and isVisible() on a row's
        // buttons is true only when the dialog is visible too.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (int number = 1; number <= 3; ++number)
            join(studentId(number));
        QWidget *viewport = table(dialog)->viewport();
        const int rowHeight = table(dialog)->rowHeight(0);
        // Heights are counted from the top of the viewport: half a row is the middle of row 0, and
        // one and a half is the middle of row 1. With rows of 40 pixels that would be y = 20 and y
        // = 60.
        QTest::mouseMove(viewport, QPoint(400, rowHeight / 2));
        // The hover arrives through the event loop, so the reveal is waited for. The other row is
        // checked only after it, when the move has been handled.
        QTRY_VERIFY(revealed(dialog, 0)->isVisible());
        QVERIFY(!revealed(dialog, 1)->isVisible());
        QTest::mouseMove(viewport, QPoint(400, rowHeight + rowHeight / 2));
        QTRY_VERIFY(revealed(dialog, 1)->isVisible());
        QVERIFY(!revealed(dialog, 0)->isVisible());
        QTest::mouseMove(&dialog, QPoint(5, 5)); // the title strip: off the table
        QTRY_VERIFY(!revealed(dialog, 1)->isVisible());
    }

    void closingHidesAndKeepsTheRows()
    {
        enter(2);
        auto *dialog = new RosterDialog;
        dialog->show();
        // Student 2 comes online and so stands above student 1, an order that differs from the
        // numeric one; a list reset to that order on reopening would be noticed.
        join(studentId(2));
        const QStringList before = names(table(*dialog));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_close")),
                          Qt::LeftButton);
        // The dialog is read and shown again after the click, so closing must only hide it and
        // never delete it. The test owns it and deletes it at the end.
        QVERIFY(!dialog->isVisible());
        dialog->show();
        QCOMPARE(names(table(*dialog)), before);
        delete dialog;
    }
};

// The .moc include below has to stay, because this Q_OBJECT class also lives in a .cpp file.
QTEST_MAIN(TstRosterDialog)
#include "tst_rosterdialog.moc"
