// The teacher's buttons over a student's tile: each click asks Roomcore once for the change
// it shows, a failed microphone keeps its error and asks again with -1, a camera is on or off, the
// visible limit and the pen limit hold, the second row packs its buttons from the left, and
// the click reports name the page.

#include "Forms/Seat/usercontrolwidget.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/awardmanager.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace {

const char kStudent[] = "s-1";

// What the control layer asked of the managers it drives, "Class/operation(args)".
QStringList commands()
{
    QStringList sent;
    // The result is grouped by manager in this order, not by the time of the calls, so expected
    // lists must follow it too. A call to a manager that is not named here does not show up in any
    // comparison.
    for (const char *manager : { "MemberManager", "TeacherCoursewareManager", "StageManager",
                                 "GoOnManager", "AwardManager", "TeacherBoardManager" }) {
        for (const RoomJournal::Entry &call : RoomcoreTesting::calls(QLatin1String(manager))) {
            QStringList args;
            // Arguments are compared as text: a bool reads "true" or "false" and a number reads as
            // its digits, so the int 0 and the string "0" look the same in an expected line.
            for (const QVariant &arg : call.args)
                args << arg.toString();
            // The three strings go into one arg() call, which fills all the places in a single
            // pass, so a "%" followed by a digit inside an argument is not replaced again.
            // Example: "MemberManager/updateMicrophone(s-1,0)".
            sent << QStringLiteral("%1/%2(%3)")
                        .arg(call.className, call.operation, args.join(QLatin1Char(',')));
        }
    }
    return sent;
}

// Looks the button up by object name at any depth below the layer and gives null when there is
// none, so a renamed button turns up in the tests as a missing one.
QWidget *button(UserControlWidget &control, const QString &name)
{
    return control.findChild<QWidget *>(name);
}

// Gives -2 when no DStateButton has the name. That value is kept apart from -1, which is a real
// state of the microphone, camera and pen buttons.
int shownState(UserControlWidget &control, const QString &name)
{
    auto *state = control.findChild<DStateButton *>(name);
    return state ? state->state() : -2;
}

// Puts the button in the state: as the tile does from Roomcore's word.
void setState(UserControlWidget &control, const QString &name, int state)
{
    // A name without a branch, such as btn_add_cup, leaves the layer as it is. The authorisation
    // takes a bool, so every state but 1 counts as not authorised.
    if (name == QLatin1String("btn_mic"))
        control.setMicState(state);
    else if (name == QLatin1String("btn_camera"))
        control.setCameraState(state);
    else if (name == QLatin1String("btn_auth"))
        control.setAuthState(state == 1);
    else if (name == QLatin1String("btn_stage"))
        control.setStageState(state);
    else if (name == QLatin1String("btn_visible"))
        control.setVisibleState(state);
    else if (name == QLatin1String("btn_pen"))
        control.setPenState(state);
}

// The layer as the tile shows it on hover, every optional button shown.
void showAll(UserControlWidget &control)
{
    // The layer has to be shown as well as its buttons switched on: isVisible() is true only when
    // every parent is shown, and eachButtonAsksOnce checks it before it clicks.
    control.setUserId(QString::fromLatin1(kStudent));
    control.setAuthVisible(true);
    control.setStageVisible(true);
    control.setPenVisible(true);
    control.resize(300, 225);
    control.show();
}

// Grid column of a button in the layer's bar.
int columnOf(UserControlWidget &control, const QString &name)
{
    auto *grid
        = control.findChild<QWidget *>(QStringLiteral("contron_bar"))->findChild<QGridLayout *>();
    int row = 0;
    // Stays -1 when the button is not in the grid: indexOf() then gives -1, and getItemPosition()
    // leaves its outputs untouched for such an index. No expected column is -1, so the comparison
    // fails.
    int column = -1;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(grid->indexOf(button(control, name)), &row, &column, &rows, &columns);
    return column;
}

} // namespace

// Each test builds its own layer, brings it to a state, empties the journal or the reports,
// clicks, and then reads what was recorded. The managers are singletons that outlive the layer,
// which is why init() resets the room before every data row.
class TstUserControlWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init()
    {
        // The tests do not undo what they set in the managers (the seat limit, the cup flag, the
        // pens given, the tutored student) and rely on this reset. It comes first so that the
        // identity set below is not lost to it.
        RoomcoreTesting::resetRoom();
        // Role 1 is the teacher. The user id and the teacher id are the same, so the local user is
        // the teacher of this room.
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    }

    void eachButtonAsksOnce_data();
    void eachButtonAsksOnce();
    void penButtonGivesAndTakesThePen_data();
    void penButtonGivesAndTakesThePen();
    void penButtonShowsOnlyWithTheSlides();
    void visibleLimitKeepsTheStudentHidden();
    void noTrophyWhileEveryoneGetsOne();
    void secondRowPacksFromTheLeft_data();
    void secondRowPacksFromTheLeft();
    void clickReportsNameThePage_data();
    void clickReportsNameThePage();
    void microphoneFollowsTheTutoring_data();
    void microphoneFollowsTheTutoring();
};

// Each row lists every command of the click in full, so a request too many fails as surely as one
// that is absent. The microphone and camera rows expect two: the change itself and then the notice
// to the student, both with the same value.
void TstUserControlWidget::eachButtonAsksOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("state"); // shown before the click
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("after"); // shown after the click, before Roomcore's word
    QTest::newRow("microphone closed")
        << "btn_mic" << 1
        << QStringList { "MemberManager/updateMicrophone(s-1,0)",
                         "MemberManager/notifyStuShowMicToast(s-1,0)" }
        << 0;
    QTest::newRow("microphone opened")
        << "btn_mic" << 0
        << QStringList { "MemberManager/updateMicrophone(s-1,1)",
                         "MemberManager/notifyStuShowMicToast(s-1,1)" }
        << 1;
    QTest::newRow("failed microphone asked again")
        << "btn_mic" << -1
        << QStringList { "MemberManager/updateMicrophone(s-1,-1)",
                         "MemberManager/notifyStuShowMicToast(s-1,-1)" }
        << -1;
    QTest::newRow("camera closed")
        << "btn_camera" << 1
        << QStringList { "MemberManager/updateCamera(s-1,0)",
                         "MemberManager/notifyStuShowCameraToast(s-1,0)" }
        << 0;
    QTest::newRow("camera opened")
        << "btn_camera" << 0
        << QStringList { "MemberManager/updateCamera(s-1,1)",
                         "MemberManager/notifyStuShowCameraToast(s-1,1)" }
        << 1;
    // The class's "off" of a camera (-1) shows as off: a click switches it on.
    QTest::newRow("camera the class has off opened")
        << "btn_camera" << -1
        << QStringList { "MemberManager/updateCamera(s-1,1)",
                         "MemberManager/notifyStuShowCameraToast(s-1,1)" }
        << 1;
    QTest::newRow("courseware authorised")
        << "btn_auth" << 0 << QStringList { "TeacherCoursewareManager/setUserAuth(s-1,true)" } << 1;
    QTest::newRow("courseware authorisation taken back")
        << "btn_auth" << 1 << QStringList { "TeacherCoursewareManager/setUserAuth(s-1,false)" }
        << 0;
    // This button counts the other way round from its neighbours: 0 is shown while the click means
    // "down from the stage", and the click leaves it at 1.
    QTest::newRow("taken off the stage")
        << "btn_stage" << 0 << QStringList { "StageManager/userStageDown(s-1)" } << 1;
    // The second argument is the visibility asked for, the opposite of the state shown: 1 asks for
    // false and 0 asks for true. The third is true in both directions.
    QTest::newRow("hidden from the seats")
        << "btn_visible" << 1 << QStringList { "GoOnManager/setUserGoOn(s-1,false,true)" } << 0;
    QTest::newRow("shown on the seats")
        << "btn_visible" << 0 << QStringList { "GoOnManager/setUserGoOn(s-1,true,true)" } << 1;
    // The state 0 is only a filler, since setState() has no branch for the trophy. It is not found
    // as a DStateButton either, so shownState() gives -2.
    QTest::newRow("trophy") << "btn_add_cup" << 0
                            << QStringList { "AwardManager/addUserCup(s-1,true)" } << -2;
}

void TstUserControlWidget::eachButtonAsksOnce()
{
    QFETCH(QString, name);
    QFETCH(int, state);
    QFETCH(QStringList, sent);
    QFETCH(int, after);
    UserControlWidget control;
    showAll(control);
    setState(control, name, state);
    // Emptied only after the set-up, so that whatever showAll() and setState() may have asked of
    // the managers is not counted as the click's doing.
    RoomcoreTesting::clearJournal();
    QWidget *clicked = button(control, name);
    // The null test comes first, so a missing button fails with its name instead of crashing in
    // isVisible().
    QVERIFY2(clicked && clicked->isVisible(), qPrintable(name));
    QTest::mouseClick(clicked, Qt::LeftButton);
    QCOMPARE(commands(), sent);
    QCOMPARE(shownState(control, name), after);
}

// The limit bars only giving: with every pen out, state 1 still goes to 0 and sends false, while
// state 0 stays 0 and sends nothing. State -1 sends nothing even when pens are left.
void TstUserControlWidget::penButtonGivesAndTakesThePen_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("full"); // every pen is given to others
    QTest::addColumn<int>("after");
    QTest::addColumn<QVariantList>("sent"); // setPPTAuthUser's arguments; empty: none
    QTest::newRow("gives the pen")
        << 0 << false << 1 << QVariantList { QStringLiteral("s-1"), true };
    QTest::newRow("takes the pen back")
        << 1 << false << 0 << QVariantList { QStringLiteral("s-1"), false };
    QTest::newRow("takes it back with every pen given")
        << 1 << true << 0 << QVariantList { QStringLiteral("s-1"), false };
    QTest::newRow("no pen to give") << -1 << false << -1 << QVariantList();
    QTest::newRow("no pen left") << 0 << true << 0 << QVariantList();
}

void TstUserControlWidget::penButtonGivesAndTakesThePen()
{
    QFETCH(int, state);
    QFETCH(bool, full);
    QFETCH(int, after);
    QFETCH(QVariantList, sent);
    // The pens go to "o-1", "o-2" and so on up to the limit, never to s-1, so a refusal comes from
    // the count alone. These calls enter the journal as well and must be made before it is
    // emptied.
    if (full) {
        for (int i = 1; i <= TeacherBoardManager::kPenAuthLimit; ++i)
            TeacherBoardManager::instance()->setPPTAuthUser(QStringLiteral("o-%1").arg(i), true);
    }
    RoomcoreTesting::clearJournal();
    UserControlWidget control;
    control.setUserId(QStringLiteral("s-1"));
    control.setPenState(state);
    control.setPenVisible(true);
    control.show();
    auto *pen = control.findChild<DStateButton *>(QStringLiteral("btn_pen"));
    QVERIFY(pen->isVisible());
    QTest::mouseClick(pen, Qt::LeftButton);
    QCOMPARE(pen->state(), after);
    // Only setPPTAuthUser is read, so other calls to the same manager do not matter here. The size
    // is checked before first(), which must not be called on an empty list.
    const auto calls = RoomcoreTesting::calls(QStringLiteral("TeacherBoardManager"),
                                              QStringLiteral("setPPTAuthUser"));
    if (sent.isEmpty()) {
        QVERIFY(calls.isEmpty());
    } else {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args, sent);
    }
}

void TstUserControlWidget::penButtonShowsOnlyWithTheSlides()
{
    // showAll() is not used because it switches the pen on, and this test needs the button as a
    // new layer has it: hidden, though the layer itself is shown.
    UserControlWidget control;
    control.show();
    auto *pen = control.findChild<DStateButton *>(QStringLiteral("btn_pen"));
    QVERIFY(!pen->isVisible());
    control.setPenVisible(true);
    QVERIFY(pen->isVisible());
    control.setPenVisible(false);
    QVERIFY(!pen->isVisible());
}

void TstUserControlWidget::visibleLimitKeepsTheStudentHidden()
{
    // The limit is 2 and two others, s-7 and s-8, are put on the seats by the teacher's messages,
    // so s-1 would be the third. The click must then send nothing and leave the button at 0.
    UserManager::instance()->setMaxGoonCount(2);
    for (const char *seated : { "s-7", "s-8" })
        RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("goon"),
                                           QStringLiteral("seat"),
                                           { { "userId", seated }, { "goOn", true } });
    UserControlWidget control;
    showAll(control);
    control.setVisibleState(0);
    RoomcoreTesting::clearJournal();
    QTest::mouseClick(button(control, QStringLiteral("btn_visible")), Qt::LeftButton);
    QCOMPARE(commands(), QStringList());
    QCOMPARE(shownState(control, QStringLiteral("btn_visible")), 0);
}

void TstUserControlWidget::noTrophyWhileEveryoneGetsOne()
{
    AwardManager::instance()->suppressCupEffect = true;
    UserControlWidget control;
    showAll(control);
    RoomcoreTesting::clearJournal();
    // Announced before the click because the warning comes during it. The test also fails if the
    // warning does not come, which proves that the click reached the handler and was turned down
    // there.
    QTest::ignoreMessage(QtWarningMsg, "onAddCupClicked canceled when showing all cups");
    QTest::mouseClick(button(control, QStringLiteral("btn_add_cup")), Qt::LeftButton);
    QCOMPARE(commands(), QStringList());
}

// A button's column is the number of shown buttons before it. A hidden one takes no column: with
// auth shown and stage hidden, stage and pen are both at column 1, and with both hidden all three
// are at 0.
void TstUserControlWidget::secondRowPacksFromTheLeft_data()
{
    QTest::addColumn<bool>("auth");
    QTest::addColumn<bool>("stage");
    QTest::addColumn<int>("stageColumn");
    QTest::addColumn<int>("penColumn");
    QTest::newRow("all three") << true << true << 1 << 2;
    QTest::newRow("stage and pen") << false << true << 0 << 1;
    QTest::newRow("auth and pen") << true << false << 1 << 1;
    QTest::newRow("pen alone") << false << false << 0 << 0;
}

void TstUserControlWidget::secondRowPacksFromTheLeft()
{
    QFETCH(bool, auth);
    QFETCH(bool, stage);
    QFETCH(int, stageColumn);
    QFETCH(int, penColumn);
    UserControlWidget control;
    // All three buttons are shown first, so the two calls below have to move buttons that already
    // have a place, not just lay out a new bar.
    showAll(control);
    control.setAuthVisible(auth);
    control.setStageVisible(stage);
    QCOMPARE(columnOf(control, QStringLiteral("btn_auth")), 0);
    QCOMPARE(columnOf(control, QStringLiteral("btn_stage")), stageColumn);
    QCOMPARE(columnOf(control, QStringLiteral("btn_pen")), penColumn);
}

void TstUserControlWidget::clickReportsNameThePage_data()
{
    QTest::addColumn<bool>("inMainSeat");
    QTest::addColumn<QString>("page");
    QTest::newRow("seat or stage") << true << QStringLiteral("视频窗口");
    QTest::newRow("monitor window") << false << QStringLiteral("监控屏");
}

void TstUserControlWidget::clickReportsNameThePage()
{
    QFETCH(bool, inMainSeat);
    QFETCH(QString, page);
    UserControlWidget control;
    showAll(control);
    control.setInMainSeat(inMainSeat);
    control.setCameraState(1);
    // Emptied after the page and the camera state are set, so the single report expected below can
    // only be the click's.
    RoomcoreTesting::clearReports();
    QTest::mouseClick(button(control, QStringLiteral("btn_camera")), Qt::LeftButton);
    const auto reports = RoomcoreTesting::reports();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().event, QStringLiteral("视频点击"));
    // Text that is not valid JSON gives an empty object, so the comparisons below fail on an empty
    // string and nothing crashes.
    const QJsonObject json = QJsonDocument::fromJson(reports.first().json.toUtf8()).object();
    QCOMPARE(json.value(QStringLiteral("page_name")).toString(), page);
    QCOMPARE(json.value(QStringLiteral("button_name")).toString(), QStringLiteral("视频"));
}

// Each row: the student the teacher tutors on the practice pages (none: empty), and what a
// click on s-1's microphone asks.
void TstUserControlWidget::microphoneFollowsTheTutoring_data()
{
    QTest::addColumn<QString>("tutored");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("no tutoring") << QString()
                                 << QStringList { "MemberManager/updateMicrophone(s-1,0)",
                                                  "MemberManager/notifyStuShowMicToast(s-1,0)" };
    // The request goes to updatePrivateMicrophone instead of updateMicrophone, while the notice to
    // the student stays the same as without tutoring.
    QTest::newRow("this student tutored")
        << QString::fromLatin1(kStudent)
        << QStringList { "MemberManager/updatePrivateMicrophone(s-1,0)",
                         "MemberManager/notifyStuShowMicToast(s-1,0)" };
    QTest::newRow("another student tutored") << QStringLiteral("s-2") << QStringList {};
}

void TstUserControlWidget::microphoneFollowsTheTutoring()
{
    QFETCH(QString, tutored);
    QFETCH(QStringList, sent);
    // The tutoring is synced and settled before the layer exists, so the click meets a state that
    // is already in force. An empty id means that nobody is tutored.
    PracticeTeacherManager::instance()->syncTutorControl(tutored);
    RoomcoreTesting::settleSync();
    UserControlWidget control;
    showAll(control);
    setState(control, QStringLiteral("btn_mic"), 1);
    RoomcoreTesting::clearJournal();
    QTest::mouseClick(button(control, QStringLiteral("btn_mic")), Qt::LeftButton);
    QCOMPARE(commands(), sent);
    // Refused while another is tutored: the button keeps what it showed.
    QCOMPARE(shownState(control, QStringLiteral("btn_mic")), sent.isEmpty() ? 1 : 0);
}

// Supplies main() with the application object that widgets need. The moc file has to be included
// below it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstUserControlWidget)
#include "tst_usercontrolwidget.moc"
