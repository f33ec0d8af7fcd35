/*
 * Drives a real classroom window from outside, through synthetic mouse events, button clicks,
 * signals emitted on the engine's listener and messages received from members, and compares what
 * follows with a table row. Results are read from the window itself (position, margins, sizes,
 * checked buttons), from the collected reports and from the room journal, which two helpers reduce
 * to a count and to a list of strings. The pixel scale is initialised first, and a room must be
 * set up before its window is made. The journal or the reports are cleared just before the step
 * under test, so that set-up traffic does not count.
 */
#include "Forms/ClassRoom/classroomwidget.h"

#include "Forms/ClassRoom/networklabel.h"
#include "app/Controls/dpiutil.h"
#include "classroomfixture.h"
#include "modalanswerer.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "stavelog/stavelog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <cmath>

using namespace ClassroomFixture;

namespace {

// Takes the same point twice, in window and in global coordinates, and translates the first into
// the target's own. The target must therefore be the window itself or a widget inside it. Delivery
// is synchronous, so the caller can check the effect as soon as this returns.
void sendMouse(QWidget *target, QWidget *window, QEvent::Type type, const QPoint &inWindow,
               const QPoint &global, Qt::MouseButtons buttons)
{
    // In Qt a move event has no button that caused it; the buttons still held travel in the
    // separate buttons argument.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, target->mapFrom(window, inWindow), global, button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Counts the reports collected since they were last cleared that carry this event name and both
// expected JSON fields. A report for another button or page is passed over.
int monitorReports()
{
    int count = 0;
    for (const Stavelog::Report &report : RoomcoreTesting::reports()) {
        if (report.event != QStringLiteral("点击监控屏按钮"))
            continue;
        // Text that is not a JSON object yields an empty object here, whose fields read as empty
        // strings, so such a report is simply not counted.
        const QJsonObject json = QJsonDocument::fromJson(report.json.toUtf8()).object();
        if (json.value(QStringLiteral("button_name")).toString() == QStringLiteral("监控屏")
            && json.value(QStringLiteral("page_name")).toString() == QStringLiteral("主面板"))
            ++count;
    }
    return count;
}

// What the client told Roomcore and the engine about the own devices, as
// "Class/operation(arguments)".
QStringList deviceCommands()
{
    // Filters the journal down to the watched operations and keeps its order, so a comparison with
    // the result also checks which command came first.
    QStringList commands;
    // Class and operation must match as a pair. The managers for teacher and student are listed
    // separately, so the result also shows which of the two was used.
    const QVector<QPair<const char *, const char *>> watched {
        { "MemberManager", "updateCamera" },        { "MemberManager", "updateMicrophone" },
        { "StudentMemberManager", "updateCamera" }, { "StudentMemberManager", "updateMicrophone" },
        { "RtcEngineBase", "muteLocalAudio" },      { "RtcEngineBase", "openCamera" },
        { "RtcEngineBase", "closeCamera" },         { "RtcEngineBase", "selectCamera" },
    };
    for (const RoomJournal::Entry &entry : RoomJournal::instance()->entries()) {
        bool wanted = false;
        for (const auto &pair : watched)
            wanted = wanted
                || (entry.className == QLatin1String(pair.first)
                    && entry.operation == QLatin1String(pair.second));
        if (!wanted)
            continue;
        // Arguments are compared as text: a bool becomes "true" or "false" and an int its decimal
        // digits. A call without arguments ends in "()".
        QStringList args;
        for (const QVariant &arg : entry.args)
            args << arg.toString();
        // The three values are filled in by one call, so a percent sign inside an argument is not
        // taken for another placeholder.
        commands << QStringLiteral("%1/%2(%3)")
                        .arg(entry.className, entry.operation, args.join(QLatin1Char(',')));
    }
    return commands;
}

} // namespace

// The title bar's own behaviour: moving and maximising the frameless window, the
// teacher's monitor button, and what the device buttons and menus tell Roomcore.
class TstClassRoomTitleBar : public QObject
{
    Q_OBJECT

private slots:
    // Pixel sizes scale with the DPI of the run, as in the program.
    void initTestCase() { DpiUtil::init(); }
    void titleStripDrag_data();
    void titleStripDrag();
    void maximiseAndRestore_data();
    void maximiseAndRestore();
    void buttonSizes_data();
    void buttonSizes();
    void networkPopup();
    void monitorButton_data();
    void monitorButton();
    void deviceStates_data();
    void deviceStates();
    void cameraAsTheClassLastHeardIt_data();
    void cameraAsTheClassLastHeardIt();
};

void TstClassRoomTitleBar::titleStripDrag_data()
{
    QTest::addColumn<int>("pressY"); // 96-dpi pixels from the window's top
    QTest::addColumn<bool>("onTitleBar");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("moves");
    QTest::newRow("press in the strip") << 20 << false << false << true;
    // Same height as the row before, but the event goes to the title bar child instead of the
    // window.
    QTest::newRow("press on the title bar itself") << 20 << true << false << true;
    // This row and the next lie on either side of the strip's lower edge. At a factor of 1.5 they
    // become 48 and 51, so they stay apart when scaled.
    QTest::newRow("press on the strip's last row") << 32 << false << false << true;
    QTest::newRow("press below the strip") << 34 << false << false << false;
    QTest::newRow("press in the strip while maximised") << 20 << false << true << false;
}

void TstClassRoomTitleBar::titleStripDrag()
{
    QFETCH(int, pressY);
    QFETCH(bool, onTitleBar);
    QFETCH(bool, maximised);
    QFETCH(bool, moves);
    QPointer<ClassRoomWidget> window = shownWindow(1);
    // The call toggles between maximised and restored. The comparison below also confirms, for the
    // other rows, that the window starts out not maximised.
    if (maximised)
        window->onWindowsResize();
    QCOMPARE(window->isMaximized(), maximised);
    QWidget *target = onTitleBar ? child(window, "TitleBar") : window.data();
    const QPoint start = window->pos();
    // The conversion to int truncates: 34 at a factor of 1.25 is 42.5 and becomes 42.
    const QPoint press(window->width() / 3, int(pressY * DpiUtil::factor()));
    // Taken before the window moves. The later global points are offsets from this one, so they do
    // not shift along with the window being dragged.
    const QPoint pressGlobal = window->mapToGlobal(press);
    const QPoint step(40, 25);

    sendMouse(target, window, QEvent::MouseButtonPress, press, pressGlobal, Qt::LeftButton);
    sendMouse(target, window, QEvent::MouseMove, press + step, pressGlobal + step, Qt::LeftButton);
    sendMouse(target, window, QEvent::MouseButtonRelease, press + step, pressGlobal + step,
              Qt::NoButton);
    // A window that started at (100, 100) must end at (140, 125); where no drag is expected it
    // must stay exactly where it was.
    QCOMPARE(window->pos(), moves ? start + step : start);

    // After the release a move without the button drags nothing.
    const QPoint after = window->pos();
    // The global point lies one more step beyond the release, so a drag that was still active
    // would show as a changed position.
    sendMouse(target, window, QEvent::MouseMove, press, pressGlobal + 2 * step, Qt::NoButton);
    QCOMPARE(window->pos(), after);
    delete window.data();
}

void TstClassRoomTitleBar::maximiseAndRestore_data()
{
    // Either the name of the button to click or a phrase whose last word is the height of the
    // double click in 96-dpi pixels.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("double click in the strip") << "double click at 20" << true;
    QTest::newRow("double click below the strip") << "double click at 34" << false;
    QTest::newRow("maximise button") << "btn_max" << true;
}

// Maximised the window loses its margins; restored it gets ceil(s) on three sides and
// ceil(7 s) on top back.
void TstClassRoomTitleBar::maximiseAndRestore()
{
    QFETCH(QString, action);
    QFETCH(bool, toggles);
    QPointer<ClassRoomWidget> window = shownWindow(0);
    const double s = DpiUtil::factor();
    const int one = int(std::ceil(s));
    // At a factor of 1.25 the sides and bottom get 2 and the top gets ceil(8.75) = 9.
    const QMargins normal(one, int(std::ceil(7 * s)), one, one);
    QCOMPARE(window->layout()->contentsMargins(), normal);
    // Performs the row's action once. It runs twice, so a toggling action must lead back to the
    // start, and one that does not toggle must leave the window alone both times.
    auto act = [&] {
        if (action == QLatin1String("btn_max")) {
            child<QAbstractButton>(window, "btn_max")->click();
            return;
        }
        // Worked out anew on each call because the window's width differs once it is maximised.
        // "double click at 20" gives 20, which is then scaled.
        const QPoint at(window->width() / 3, int(action.section(' ', -1).toInt() * s));
        QMouseEvent event(QEvent::MouseButtonDblClick, at, window->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    };

    act();
    QCOMPARE(window->isMaximized(), toggles);
    // A default QMargins is zero on all four sides.
    QCOMPARE(window->layout()->contentsMargins(), toggles ? QMargins() : normal);
    act();
    QVERIFY(!window->isMaximized());
    QCOMPARE(window->layout()->contentsMargins(), normal);
    delete window.data();
}

void TstClassRoomTitleBar::buttonSizes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QSize>("size"); // 96-dpi pixels
    for (const char *name :
         { "btn_record", "btn_monitor", "btn_setting", "btn_min", "btn_max", "btn_close" })
        QTest::newRow(name) << name << QSize(32, 32);
    // Each device button and its menu button are half as wide as the others, so a pair takes 32
    // pixels together.
    for (const char *name : { "btn_mic", "btn_mic_more", "btn_camera", "btn_camera_more" })
        QTest::newRow(name) << name << QSize(16, 32);
}

// The buttons fill the 32-pixel strip exactly, at every DPI.
void TstClassRoomTitleBar::buttonSizes()
{
    QFETCH(QString, button);
    QFETCH(QSize, size);
    setUpRoom(1, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    auto *widget = child(window, qPrintable(button));
    QVERIFY(widget->isVisible());
    const double s = DpiUtil::factor();
    // Sizes are rounded to the nearest pixel, not truncated: at a factor of 1.25, 16 by 32 becomes
    // 20 by 40. The bar's height is rounded the same way, so the two agree.
    QCOMPARE(widget->size(), QSize(qRound(size.width() * s), qRound(size.height() * s)));
    QCOMPARE(child(window, "TitleBar")->height(), qRound(32 * s));
    delete window.data();
}

// Under the pointer the network popup shows the grade, below the title strip and beside
// the icon; it goes when the pointer leaves.
void TstClassRoomTitleBar::networkPopup()
{
    setUpRoom(1, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    window->onWindowsResize(); // restored: the strip has its top margin
    QCoreApplication::processEvents(); // the layout follows
    auto *icon = child<NetworkLabel>(window, "network_icon");
    QWidget *popup = child(window, "NetworkDialog");
    QVERIFY(popup);
    QVERIFY(!popup->isVisible());
    const double s = DpiUtil::factor();

    // The signal is emitted directly, so the test does not depend on where the real pointer is.
    emit icon->sigMouseEnterEvent(true);
    QVERIFY(popup->isVisible());
    const QPoint iconAt = icon->mapTo(window, QPoint(0, 0));
    // The popup's position is relative to its parent, so comparing it with window coordinates
    // requires it to be placed directly in the window. The offsets truncate: at 1.25 they are 6
    // across and 12 below the icon.
    QCOMPARE(popup->pos(), iconAt + QPoint(int(5 * s), icon->height() + int(10 * s)));
    QWidget *strip = child(window, "TitleBar");
    // The strip's lower edge is mapped into the window, which takes in the top margin; the popup
    // may touch that edge but not overlap the strip.
    QVERIFY(popup->y() >= strip->mapTo(window, QPoint(0, strip->height())).y());

    emit icon->sigMouseEnterEvent(false);
    QVERIFY(!popup->isVisible());
    delete window.data();
}

void TstClassRoomTitleBar::monitorButton_data()
{
    // Steps that follow the first click, separated by a comma and a space; empty means there are
    // none.
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("reports");
    QTest::newRow("one click shows the monitor") << "" << true << 1;
    QTest::newRow("a second click hides it") << "click" << false << 2;
    // Closing the monitor with its own button counts as a report just like a click, hence 2 here
    // and 3 in the next row. Leaving the class adds none.
    QTest::newRow("closed with its own button") << "close the monitor" << false << 2;
    QTest::newRow("shown again after its own close") << "close the monitor, click" << true << 3;
    QTest::newRow("hidden when the teacher leaves") << "leave" << false << 1;
}

void TstClassRoomTitleBar::monitorButton()
{
    QFETCH(QString, then);
    QFETCH(bool, shown);
    QFETCH(int, reports);
    setUpRoom(1, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    auto *button = child<QAbstractButton>(window, "btn_monitor");
    QVERIFY(button->isVisible());
    // Only reports made from the first click on are to be counted.
    RoomcoreTesting::clearReports();

    button->click();
    // The monitor is looked up among the top-level windows, and only after the click that shows
    // it.
    QWidget *monitor = topLevel("MonitorDialog");
    QVERIFY(monitor);
    QVERIFY(monitor->isVisible());
    QVERIFY(button->isChecked());
    // Skipping empty parts matters for the first row: splitting an empty string would otherwise
    // give one empty step.
    for (const QString &step : then.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("click")) {
            button->click();
        } else if (step == QLatin1String("close the monitor")) {
            child<QAbstractButton>(monitor, "btn_close")->click();
        } else if (step == QLatin1String("leave")) {
            ModalAnswerer answerer;
            // The answer is arranged before the click, because a modal dialog can hold up the
            // click until it is closed.
            answerer.answer(QStringLiteral("ExitDialog"), QStringLiteral("btn_leave"));
            child<QAbstractButton>(window, "btn_close")->click();
            QVERIFY(answerer.isDone());
        }
    }

    QCOMPARE(monitor->isVisible(), shown);
    // Leaving may already have destroyed the window, and the button with it. The guarded pointer
    // is then null and the button must not be touched.
    if (window)
        QCOMPARE(button->isChecked(), shown);
    QCOMPARE(monitorReports(), reports);
    if (window)
        delete window.data();
    // The monitor is a top-level window that need not vanish at the same moment as the classroom,
    // so the event loop is run until it is gone.
    QTRY_VERIFY(!topLevel("MonitorDialog"));
}

// Role 1 is the teacher and 0 a student. The source picks how the change arrives; kind and state
// are used for the engine and class sources only, while for the button and the menu they merely
// describe the row. The commands are listed in the order expected.
void TstClassRoomTitleBar::deviceStates_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("commands");

    const QString self = QString::fromLatin1(kSelf);
    // The engine reports the own devices: 1 working, 0 muted or closed, -1 failed.  A
    // microphone state is reported to the class (whose echo sets the engine to what it
    // already is); a failure is not.  The camera's state is announced by the title bar for
    // what the user asked, never echoed from the engine.
    QTest::newRow("engine: microphone working, as the class knows")
        << 1 << "engine"
        << "microphone" << 1 << QStringList();
    QTest::newRow("engine: microphone muted")
        << 1 << "engine"
        << "microphone" << 0
        << QStringList { "MemberManager/updateMicrophone(" + self + ",0)",
                         "RtcEngineBase/muteLocalAudio(true)" };
    QTest::newRow("engine: microphone failed") << 1 << "engine"
                                               << "microphone" << -1 << QStringList();
    QTest::newRow("engine: student's microphone failed") << 0 << "engine"
                                                         << "microphone" << -1 << QStringList();
    // The student's manager is told the state alone, where the teacher's also gets the user id.
    QTest::newRow("engine: student's microphone muted")
        << 0 << "engine"
        << "microphone" << 0
        << QStringList { "StudentMemberManager/updateMicrophone(0)",
                         "RtcEngineBase/muteLocalAudio(true)" };
    QTest::newRow("engine: camera working") << 1 << "engine"
                                            << "camera" << 1 << QStringList();
    QTest::newRow("engine: camera closed") << 1 << "engine"
                                           << "camera" << 0 << QStringList();
    QTest::newRow("engine: camera failed") << 1 << "engine"
                                           << "camera" << -1 << QStringList();
    QTest::newRow("engine: student's camera failed") << 0 << "engine"
                                                     << "camera" << -1 << QStringList();

    // The class sets the own devices (the teacher's word): carried out on the engine,
    // except a failure, which is nobody's command.
    QTest::newRow("class: microphone on")
        << 0 << "class"
        << "microphone" << 1 << QStringList { "RtcEngineBase/muteLocalAudio(false)" };
    // The engine takes the opposite sense: state 0 means muted, so the argument is true.
    QTest::newRow("class: microphone off")
        << 0 << "class"
        << "microphone" << 0 << QStringList { "RtcEngineBase/muteLocalAudio(true)" };
    QTest::newRow("class: microphone failed") << 0 << "class"
                                              << "microphone" << -1 << QStringList();
    QTest::newRow("class: teacher's microphone failed") << 1 << "class"
                                                        << "microphone" << -1 << QStringList();
    QTest::newRow("class: camera off") << 0 << "class"
                                       << "camera" << -1 << QStringList();
    QTest::newRow("class: teacher's camera off") << 1 << "class"
                                                 << "camera" << -1 << QStringList();
    // No command is expected for the camera whether the class says 1 or -1, unlike the microphone.
    QTest::newRow("class: camera on") << 0 << "class"
                                      << "camera" << 1 << QStringList();

    // The teacher's title bar: -1 is the class's "camera off", sent for the user's own
    // switching off only.
    QTest::newRow("button: camera switched off")
        << 1 << "button"
        << "camera" << -1
        << QStringList { "RtcEngineBase/closeCamera()",
                         "MemberManager/updateCamera(" + self + ",-1)" };
    // The chosen camera is tried first and the one in use is selected again after it. With both
    // gone, the list still holds no close command and no message to the class.
    QTest::newRow("menu: camera chosen, and the one in use, fail")
        << 1 << "menu"
        << "camera" << 1
        << QStringList { "RtcEngineBase/selectCamera(cam-b,true)",
                         "RtcEngineBase/selectCamera(cam-a,true)" };
}

void TstClassRoomTitleBar::deviceStates()
{
    QFETCH(int, role);
    QFETCH(QString, source);
    QFETCH(QString, kind);
    QFETCH(int, state);
    QFETCH(QStringList, commands);
    setUpRoom(role, false);
    const bool camera = kind == QLatin1String("camera");
    // The camera is selected and open before the window exists, so a click on the camera button
    // later means switching it off.
    engine()->selectCamera(QStringLiteral("cam-a"), true);
    engine()->openCamera();
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    // The class knows the microphone working, as after joining.
    emit RtcEngineManager::instance()->listener()->sigLocalDeviceStateChanged(
        LocalSetting::Microphone, 1);
    // Lets the messages set off by the joining state arrive before the journal is cleared;
    // arriving later, they would be mistaken for the row's own commands.
    QTest::qWait(50);
    RoomcoreTesting::clearJournal();

    if (source == QLatin1String("engine")) {
        emit RtcEngineManager::instance()->listener()->sigLocalDeviceStateChanged(
            camera ? LocalSetting::Camera : LocalSetting::Microphone, state);
    } else if (source == QLatin1String("class")) {
        // The message comes from another member but names the own user id, and only the field for
        // the row's device is set.
        RoomcoreTesting::receiveFromMember(QStringLiteral("teacher-1"), QStringLiteral("member"),
                                           QStringLiteral("device"),
                                           { { "userId", QString::fromLatin1(kSelf) },
                                             { camera ? "camera" : "microphone", state } });
    } else if (source == QLatin1String("button")) {
        child<QAbstractButton>(window, "btn_camera")->click();
    } else if (source == QLatin1String("menu")) {
        child<QAbstractButton>(window, "btn_camera_more")->click();
        auto *menu = child<QMenu>(window, "CameraMenu");
        QVERIFY(menu);
        QAction *chosen = nullptr;
        // An action with another text leaves the earlier choice in place, so the result stays null
        // if no entry is called "Camera B".
        for (QAction *action : menu->actions())
            chosen = action->text() == QLatin1String("Camera B") ? action : chosen;
        QVERIFY(chosen);
        // Both cameras are unplugged while the menu is open.
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, {});
        // Triggering the action directly does not close the menu as a mouse click would, so it is
        // closed by hand afterwards.
        chosen->trigger();
        menu->close();
    }
    // Gives delayed commands time to be recorded. For rows that expect an empty list, this is also
    // the time in which an unwanted command would show up.
    QTest::qWait(50);

    QCOMPARE(deviceCommands(), commands);
    delete window.data();
}

void TstClassRoomTitleBar::cameraAsTheClassLastHeardIt_data()
{
    QTest::addColumn<int>("role");
    // An invalid variant means that no message is sent at all, which is different from sending 0.
    QTest::addColumn<QVariant>("said"); // the class's last word on the own camera, if any
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("off");

    const QStringList closed { "RtcEngineBase/closeCamera()" };
    // A program of this member switched its camera off (-1) and the member comes back: the
    // camera stays off.  So does a student's camera the teacher switched off (0); on (1), or
    // nothing said, is as the program starts.
    QTest::newRow("teacher who switched his camera off") << 1 << QVariant(-1) << closed << true;
    QTest::newRow("student who switched her camera off") << 0 << QVariant(-1) << closed << true;
    QTest::newRow("teacher with his camera on") << 1 << QVariant(1) << QStringList() << false;
    QTest::newRow("teacher the class said nothing of") << 1 << QVariant() << QStringList() << false;
    // The camera must end up off here too, but without a close command after the journal is
    // cleared, unlike the rows with -1.
    QTest::newRow("student the teacher switched off") << 0 << QVariant(0) << QStringList() << true;
}

// The member joins the class again: the engine's camera and the title bar's button are what
// the join tells the class, and one click on a button that shows the camera off switches it
// on.
void TstClassRoomTitleBar::cameraAsTheClassLastHeardIt()
{
    QFETCH(int, role);
    QFETCH(QVariant, said);
    QFETCH(QStringList, commands);
    QFETCH(bool, off);
    setUpRoom(role, false);
    const QString self = QString::fromLatin1(kSelf);
    // The device check opened the camera.
    engine()->selectCamera(QStringLiteral("cam-a"), true);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    if (said.isValid()) {
        // What an earlier program of this member (or the teacher) said, kept by the class.
        RoomcoreTesting::receiveFromMember(self, QStringLiteral("member"), QStringLiteral("device"),
                                           { { "userId", self }, { "camera", said.toInt() } });
    }
    // The class's word has been received by now, so what is recorded from here on belongs to the
    // rejoin.
    RoomcoreTesting::clearJournal();
    MemberManagerBase::current()->syncMembers();
    // Joining completes asynchronously. The commands are read only once the member is online, plus
    // a short wait for any that come late.
    QTRY_VERIFY(MemberManagerBase::current()->isUserOnline(self));
    QTest::qWait(50);

    QCOMPARE(deviceCommands(), commands);
    // Checked apart from the commands, since the camera's state can be wrong even when the
    // expected commands were sent.
    QCOMPARE(engine()->isCameraOpen(), !off);
    auto *button = child<QAbstractButton>(window, "btn_camera");
    // The button's state and the click that follows are checked for the teacher only; a student's
    // row ends here.
    if (role != 1) {
        delete window.data();
        return;
    }
    // A checked button stands for a camera that is off.
    QCOMPARE(button->isChecked(), off);
    if (off) {
        RoomcoreTesting::clearJournal();
        button->click();
        QTest::qWait(50);
        // The engine opens the camera first, and the class is told 1 after that.
        QCOMPARE(deviceCommands(),
                 (QStringList { "RtcEngineBase/openCamera()",
                                "MemberManager/updateCamera(" + self + ",1)" }));
        QVERIFY(engine()->isCameraOpen());
        QVERIFY(!button->isChecked());
    }
    delete window.data();
}

// Supplies a main function with a QApplication, which the widgets need. The generated moc source
// is included after it because the test class, with its Q_OBJECT, is declared in a source file and
// not in a header.
QTEST_MAIN(TstClassRoomTitleBar)
#include "tst_classroomtitlebar.moc"
