/*
 * Drives a classroom window as teacher (role 1) and student (role 0), in live classes and
 * previews, and checks the widgets on screen, the signals that leave the window and the engine
 * calls it causes. Most cases prepare the room, open the window, then click, press a key or emit a
 * signal in place of the engine, the board or the session. Modal dialogs are scripted in a
 * ModalAnswerer before the action that opens them. Room, engine, settings and call journal are
 * shared singletons, so the cases that count engine or upload calls clear the journal just before
 * the action.
 */
#include "Forms/ClassRoom/classroomwidget.h"

#include "BaseWidgets/dcommonmessagebox.h"
#include "Forms/Board/board.h"
#include "Forms/ClassRoom/classroomoverwidget.h"
#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/teacheruserwidget.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/dpiutil.h"
#include "classroomfixture.h"
#include "modalanswerer.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/mattingwrapper.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"
#include "roomcore/roomcoretesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ClassroomFixture;

namespace {

// Deletes the window outright instead of calling close(), because close() asks the exit question
// in a class and only emits sigClosePreview in a preview, so the window would stay open. A window
// that already deleted itself after leaving has turned the QPointer null, and then nothing
// happens. After the delete the caller's pointer is null too.
void closeWindow(QPointer<ClassRoomWidget> &window)
{
    if (window)
        delete window.data();
}

} // namespace

// The classroom window as the user and the session manager see it, for each role.
class TstClassRoomWidget : public QObject
{
    Q_OBJECT

private slots:
    // Pixel sizes scale with the DPI of the run, as in the program.
    void initTestCase() { DpiUtil::init(); }
    // Qt Test pairs a slot with the one of the same name plus _data, which fills the rows, and
    // runs the test once for each row. The two names have to match exactly, otherwise QFETCH finds
    // no data.
    void construction_data();
    void construction();
    void classTitle_data();
    void classTitle();
    void exitPaths_data();
    void exitPaths();
    void exitQuestionsOpenOnTheWindow_data();
    void exitQuestionsOpenOnTheWindow();
    void previewClosing_data();
    void previewClosing();
    void previewRunningOutClosesLikeTheButton_data();
    void previewRunningOutClosesLikeTheButton();
    void forcedExitShowsOneNotice_data();
    void forcedExitShowsOneNotice();
    void deviceMenus_data();
    void deviceMenus();
    void withoutDevices_data();
    void withoutDevices();
    void engineStateIsNotSentBack_data();
    void engineStateIsNotSentBack();
    void liveTime_data();
    void liveTime();
    void endTimeWarningUsesOneBox();
    void onlineCount_data();
    void onlineCount();
    void reconnectNotice_data();
    void reconnectNotice();
    void reconnectNoticeAfterEscape();
    void reconnectPrompt_data();
    void reconnectPrompt();
    void paste_data();
    void paste();
    void escapeKeepsTheWindow();
    void ownTileOpensInTheSeats_data();
    void ownTileOpensInTheSeats();
    void rememberedBackgroundIsOnTheCameraAsTheClassOpens();
};

// The teacher's preview differs from his class only in lacking local_time, while the student gets
// the same single button in both. List comparison is sensitive to order, so the expected names
// stand in the order of the `optional` list in construction().
void TstClassRoomWidget::construction_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("shownWhenOpen");
    QTest::addColumn<bool>("classOverPanel");

    const QStringList teacher { "btn_record", "btn_monitor",     "btn_mic",    "btn_mic_more",
                                "btn_camera", "btn_camera_more", "local_time", "btn_setting" };
    const QStringList teacherPreview { "btn_record",   "btn_monitor", "btn_mic",
                                       "btn_mic_more", "btn_camera",  "btn_camera_more",
                                       "btn_setting" };
    QTest::newRow("teacher") << 1 << false << teacher << false;
    QTest::newRow("teacher in preview") << 1 << true << teacherPreview << false;
    QTest::newRow("student") << 0 << false << QStringList { "btn_setting" } << true;
    QTest::newRow("student in preview") << 0 << true << QStringList { "btn_setting" } << true;
}

// Checks the window at two moments: straight after the constructor, when none of the optional
// buttons may show, and after showClassroom(), when the set for the role appears. The panel over
// the class depends on the role alone and exists as soon as the window is built.
void TstClassRoomWidget::construction()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    QFETCH(QStringList, shownWhenOpen);
    QFETCH(bool, classOverPanel);
    setUpRoom(role, preview);
    const QStringList optional { "btn_record", "btn_monitor",     "btn_mic",    "btn_mic_more",
                                 "btn_camera", "btn_camera_more", "local_time", "btn_setting" };
    const QStringList windowButtons { "btn_min", "btn_max", "btn_close" };

    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    QCOMPARE(window->objectName(), QStringLiteral("ClassRoomWidget"));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->windowTitle(), QStringLiteral("塔文佐普"));
    // Until the classroom opens the title bar offers only the window buttons.
    QCOMPARE(shownOf(window, optional), QStringList());
    QCOMPARE(shownOf(window, windowButtons), windowButtons);
    QCOMPARE(window->findChild<ClassRoomOverWidget *>() != nullptr, classOverPanel);

    // The spy has to be connected before showClassroom(), because it records only later emissions
    // and the request to record is sent while the classroom opens.
    QSignalSpy recordStarts(window.data(), &ClassRoomWidget::sigStartRecord);
    window->showClassroom();
    QVERIFY(window->isVisible());
    QCOMPARE(shownOf(window, optional), shownWhenOpen);
    // The condition groups as (role == 1 && !preview) ? 1 : 0, so a teacher's live class must ask
    // for recording exactly once, and the other three rows must not ask at all.
    QCOMPARE(recordStarts.count(), role == 1 && !preview ? 1 : 0);
    QVERIFY(RoomcoreTesting::wasCalled("RtcEngineBase", "setSpeakerSwitch"));
    closeWindow(window);
}

// What decides the cut is the width, not a number of characters: "Local classroom" has 15
// characters and must still appear whole, and so must the Chinese title. Only the last row is too
// wide for the label.
void TstClassRoomWidget::classTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("cut");
    QTest::newRow("ten characters") << "0123456789" << false;
    QTest::newRow("more than ten characters that fit") << "Local classroom" << false;
    QTest::newRow("Chinese, fits") << "三年级数学：分数的加减法" << false;
    QTest::newRow("wider than its room")
        << "Fractions, decimals and percentages: a whole term of practice in one class" << true;
}

void TstClassRoomWidget::classTitle()
{
    QFETCH(QString, title);
    QFETCH(bool, cut);
    setUpRoom(1, false);
    ClassRoomWidget window;
    // The constructor sets WA_DeleteOnClose, which suits a window made with new. This one lives on
    // the stack, so the attribute is turned off to keep a close from deleting it a second time.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // The window is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks instead whether the label would appear if the window did, and before a
    // title is set it must not.
    QVERIFY(!child(&window, "title")->isVisibleTo(&window));
    window.setClassTitle(title);
    auto *label = child<QLabel>(&window, "title");
    if (!cut) {
        QCOMPARE(label->text(), title);
        QVERIFY(label->toolTip().isEmpty());
        return;
    }
    // U+2026 is the ellipsis as a single character, so chopped(1) removes exactly that. A label
    // reading "Fractions, dec…" leaves "Fractions, dec", which must be the beginning of the full
    // title. The tooltip then carries the whole text.
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(title.startsWith(label->text().chopped(1)));
    QCOMPARE(label->toolTip(), title);
}

// Answers are written as dialog/button and given in order. Ending the class takes two of them, so
// "stop, decline" passes the first dialog and still leaves the class running with no signal sent.
// Only "stop, confirm" gives both a quit and a leave. An empty event means that the row checks no
// event name.
void TstClassRoomWidget::exitPaths_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("systemClose");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("leaves");
    QTest::addColumn<int>("quits");
    QTest::addColumn<QString>("event");

    const QString cancel = "ExitDialog/btn_cancel";
    const QString leave = "ExitDialog/btn_leave";
    const QString stop = "ExitDialog/btn_stop";
    const QString decline = "ExitAppConfirmDialog/cancel_btn";
    const QString confirm = "ExitAppConfirmDialog/ok_btn";
    QTest::newRow("student stays") << 0 << false << QStringList { cancel } << 0 << 0 << "";
    QTest::newRow("student leaves")
        << 0 << false << QStringList { leave } << 1 << 0 << "LiveUserClickExit";
    QTest::newRow("student leaves by the system close")
        << 0 << true << QStringList { leave } << 1 << 0 << "LiveUserClickExit";
    QTest::newRow("student stays by the system close")
        << 0 << true << QStringList { cancel } << 0 << 0 << "";
    QTest::newRow("teacher stays") << 1 << false << QStringList { cancel } << 0 << 0 << "";
    QTest::newRow("teacher leaves") << 1 << false << QStringList { leave } << 1 << 0 << "";
    QTest::newRow("teacher ends the class, declines")
        << 1 << false << QStringList { stop, decline } << 0 << 0 << "";
    QTest::newRow("teacher ends the class, confirms")
        << 1 << false << QStringList { stop, confirm } << 1 << 1 << "";
    QTest::newRow("teacher ends the class by the system close")
        << 1 << true << QStringList { stop, confirm } << 1 << 1 << "";
}

void TstClassRoomWidget::exitPaths()
{
    QFETCH(int, role);
    QFETCH(bool, systemClose);
    QFETCH(QStringList, answers);
    QFETCH(int, leaves);
    QFETCH(int, quits);
    QFETCH(QString, event);
    setUpRoom(role, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    QSignalSpy leaving(window.data(), &ClassRoomWidget::sigLeaveClassroom);
    QSignalSpy quitting(window.data(), &ClassRoomWidget::sigQuitClass);
    // Each spy counts its own signal but cannot tell which of the two came first. Both lambdas
    // append to one list, so the order between the signals can be checked: the class has to be
    // quit before the window reports leaving.
    QStringList order;
    connect(window.data(), &ClassRoomWidget::sigQuitClass, this, [&order] { order << "quit"; });
    connect(window.data(), &ClassRoomWidget::sigLeaveClassroom, this,
            [&order] { order << "leave"; });
    // The script must be ready before the close is triggered, because isDone() is checked right
    // after close() or click() returns, without waiting. All the questions have to be asked and
    // answered inside that call.
    ModalAnswerer answerer;
    answerAll(answerer, answers);

    if (systemClose)
        window->close();
    else
        child<QAbstractButton>(window, "btn_close")->click();

    QVERIFY(answerer.isDone());
    QCOMPARE(leaving.count(), leaves);
    QCOMPARE(quitting.count(), quits);
    if (quits)
        QCOMPARE(order, (QStringList { "quit", "leave" }));
    if (!event.isEmpty())
        QVERIFY(RoomcoreTesting::eventNames().contains(event));
    if (leaves) {
        // WA_DeleteOnClose deletes the window through the event loop, so the pointer becomes null
        // only after events have been processed, hence the retrying check. The quit flag belongs
        // to the whole application and must be on once the window has gone.
        QTRY_VERIFY(window.isNull());
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    } else {
        QVERIFY(window->isVisible());
    }
    closeWindow(window);
}

// The dialog column names the one whose position is measured. The end-class confirmation is the
// second in its chain, so that row answers ExitDialog with btn_stop on the way to it.
void TstClassRoomWidget::exitQuestionsOpenOnTheWindow_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("student's question")
        << 0 << "ExitDialog" << QStringList { "ExitDialog/btn_cancel" };
    QTest::newRow("teacher's question")
        << 1 << "ExitDialog" << QStringList { "ExitDialog/btn_cancel" };
    QTest::newRow("end-class confirmation")
        << 1 << "ExitAppConfirmDialog"
        << QStringList { "ExitDialog/btn_stop", "ExitAppConfirmDialog/cancel_btn" };
}

// The window away from the screen's middle: its questions open in its own middle.
void TstClassRoomWidget::exitQuestionsOpenOnTheWindow()
{
    QFETCH(int, role);
    QFETCH(QString, dialog);
    QFETCH(QStringList, answers);
    setUpRoom(role, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    // A maximized window does not keep a position it is moved to, so the normal state comes first.
    // The move may take effect only after the window system has handled it, and the middle must
    // not be computed before then.
    window->showNormal();
    window->move(10, 20);
    QTRY_COMPARE(window->pos(), QPoint(10, 20));
    const QPoint middle = window->frameGeometry().center();
    // A point that is changed only while the dialog is up. The callback reads the position at that
    // time because the dialog is gone again when close() returns.
    QPoint shownAt(-1, -1);
    ModalAnswerer answerer;
    answerer.whileShown(dialog, [&shownAt] {
        shownAt = QApplication::activeModalWidget()->frameGeometry().center();
    });
    answerAll(answerer, answers);
    window->close();
    // The result is kept and the window deleted before any check, because a failing QVERIFY
    // returns from the function at once and would skip the cleanup.
    const bool answered = answerer.isDone();
    closeWindow(window);
    QVERIFY(answered);
    // Manhattan length adds the horizontal and vertical distance, and 2 allows for the rounding of
    // centres to whole pixels. A dialog centred at 401,300 over a middle of 400,299 gives 1 + 1 =
    // 2 and passes, while one pixel more in either direction fails.
    QVERIFY2((shownAt - middle).manhattanLength() <= 2,
             qPrintable(QStringLiteral("at %1,%2, the window's middle %3,%4")
                            .arg(shownAt.x())
                            .arg(shownAt.y())
                            .arg(middle.x())
                            .arg(middle.y())));
}

void TstClassRoomWidget::previewClosing_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("systemClose");
    QTest::newRow("teacher, close button") << 1 << false;
    QTest::newRow("teacher, system close") << 1 << true;
    QTest::newRow("student, close button") << 0 << false;
}

// A preview is closed by the session, without asking.
void TstClassRoomWidget::previewClosing()
{
    QFETCH(int, role);
    QFETCH(bool, systemClose);
    setUpRoom(role, true);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    QSignalSpy previewClosing(window.data(), &ClassRoomWidget::sigClosePreview);
    QSignalSpy leaving(window.data(), &ClassRoomWidget::sigLeaveClassroom);
    // No answers are scripted here: the object only records the dialogs that appear, and an empty
    // seen() proves that the preview was closed without a question. The window just emits
    // sigClosePreview and stays visible, since removing it is left to the receiver of that signal.
    ModalAnswerer answerer;

    if (systemClose)
        window->close();
    else
        child<QAbstractButton>(window, "btn_close")->click();

    QCOMPARE(previewClosing.count(), 1);
    QCOMPARE(leaving.count(), 0);
    QCOMPARE(answerer.seen(), QStringList());
    QVERIFY(window->isVisible());
    closeWindow(window);
}

void TstClassRoomWidget::previewRunningOutClosesLikeTheButton_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher") << 1;
    QTest::newRow("student") << 0;
}

// The board's countdown ends the preview through the window, as its close button does.
void TstClassRoomWidget::previewRunningOutClosesLikeTheButton()
{
    QFETCH(int, role);
    setUpRoom(role, true);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    auto *board = child<Board>(window, "board");
    QVERIFY(board);
    QSignalSpy previewClosing(window.data(), &ClassRoomWidget::sigClosePreview);
    QSignalSpy leaving(window.data(), &ClassRoomWidget::sigLeaveClassroom);
    ModalAnswerer answerer;

    // The board's signal is emitted by hand, so the test need not wait for a countdown. The window
    // has to pass it on as exactly one signal of its own and must not treat it as leaving the
    // class.
    emit board->sigClosePreview();

    QCOMPARE(previewClosing.count(), 1);
    QCOMPARE(leaving.count(), 0);
    QCOMPARE(answerer.seen(), QStringList());
    closeWindow(window);
}

// An empty tip makes the window fall back to its own disconnect text, whereas a given tip must be
// shown word for word.
void TstClassRoomWidget::forcedExitShowsOneNotice_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shown");
    QTest::newRow("teacher, no tip") << 1 << false << ""
                                     << "disconnected from the classroom";
    QTest::newRow("student, no tip") << 0 << false << ""
                                     << "disconnected from the classroom";
    QTest::newRow("student, tip") << 0 << false << "account logged in elsewhere"
                                  << "account logged in elsewhere";
    QTest::newRow("teacher's preview, tip") << 1 << true << "network exception"
                                            << "network exception";
}

void TstClassRoomWidget::forcedExitShowsOneNotice()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    QFETCH(QString, tip);
    QFETCH(QString, shown);
    setUpRoom(role, preview);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    QSignalSpy leaving(window.data(), &ClassRoomWidget::sigLeaveClassroom);
    ModalAnswerer answerer;
    QString noticeText;
    // Both flags start at the value that fails the checks below. If the callback never ran, the
    // test would fail instead of passing on values nobody had set.
    bool reconnectingOverNotice = true;
    bool openAfterSystemClose = false;
    // While the notice is up a second error arrives, the channel drops, and the user
    // closes the window from the taskbar: the notice still ends the class.
    answerer.whileShown(QStringLiteral("ForceExitTipDialog"), [&] {
        if (auto *title = topLevel("ForceExitTipDialog")->findChild<QLabel *>("title"))
            noticeText = title->text();
        window->showErrorTipAndExit(QStringLiteral("a second error"));
        window->showReconnecting(true);
        // A notice that does not exist counts as not visible, so the test accepts either a missing
        // or a hidden reconnect dialog while the exit notice is up.
        QWidget *inactive = topLevel("FenzInactiveDialog");
        reconnectingOverNotice = inactive && inactive->isVisible();
        window->close();
        // The window pointer is tested first because close() might have deleted the window. In
        // that case the flag becomes false rather than the callback using a dead object.
        openAfterSystemClose = window && window->isVisible();
    });
    answerer.answer(QStringLiteral("ForceExitTipDialog"), QStringLiteral("btn_close"));

    window->showErrorTipAndExit(tip);

    // Three further events arrived while the notice was up, yet only one dialog may have been seen
    // and only one leave signal sent. The text must also be that of the first call, not of the
    // second error.
    QCOMPARE(answerer.seen(), QStringList { "ForceExitTipDialog" });
    QCOMPARE(noticeText, shown);
    QVERIFY(!reconnectingOverNotice);
    QVERIFY(openAfterSystemClose);
    QCOMPARE(leaving.count(), 1);
    QTRY_VERIFY(window.isNull());
}

// The speaker is chosen from the microphone menu, so both share the "mic" value. closeCamera takes
// no argument to compare, which the invalid QVariant expresses: the test then checks only that the
// call was made.
void TstClassRoomWidget::deviceMenus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariant>("argument");

    QTest::newRow("microphone") << "mic"
                                << "Mic B"
                                << "selectMicrophone" << QVariant("mic-b");
    QTest::newRow("microphone disabled") << "mic"
                                         << "disable"
                                         << "muteLocalAudio" << QVariant(true);
    QTest::newRow("speaker") << "mic"
                             << "Speaker B"
                             << "selectSpeaker" << QVariant("spk-b");
    QTest::newRow("camera") << "camera"
                            << "Camera B"
                            << "selectCamera" << QVariant("cam-b");
    QTest::newRow("camera disabled") << "camera"
                                     << "disable"
                                     << "closeCamera" << QVariant();
}

void TstClassRoomWidget::deviceMenus()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, operation);
    QFETCH(QVariant, argument);
    setUpRoom(1, false);
    // Device A of each kind is selected and the camera opened beforehand, so that choosing B is a
    // real change and "disable" has an open camera to close. The journal is cleared after the
    // window opens, which keeps these preparatory calls out of the count.
    engine()->selectMicrophone(QStringLiteral("mic-a"));
    engine()->selectSpeaker(QStringLiteral("spk-a"));
    engine()->selectCamera(QStringLiteral("cam-a"), true);
    engine()->openCamera();
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    RoomcoreTesting::clearJournal();

    const bool mic = menu == QLatin1String("mic");
    child<QAbstractButton>(window, mic ? "btn_mic_more" : "btn_camera_more")->click();
    auto *popup = child<QMenu>(window, mic ? "MicrophoneMenu" : "CameraMenu");
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    // Entries are found by their exact text. Without a match the pointer stays null, and the check
    // after the loop stops the test before trigger() is called on it.
    QAction *chosen = nullptr;
    for (QAction *action : popup->actions()) {
        if (action->text() == entry)
            chosen = action;
    }
    QVERIFY(chosen);
    chosen->trigger();

    const auto calls = RoomcoreTesting::calls("RtcEngineBase", operation);
    // Exactly one call is allowed. The button follows the engine's new state after the command,
    // and that update must not send the same command again.
    QCOMPARE(calls.size(), 1);
    if (argument.isValid())
        QCOMPARE(calls.first().args.value(0), argument);
    if (operation == QLatin1String("selectMicrophone")) {
        QCOMPARE(engine()->getCurrentMicrophone(), QStringLiteral("mic-b"));
        QVERIFY(!engine()->isLocalAudioMuted());
    } else if (operation == QLatin1String("selectSpeaker")) {
        QCOMPARE(engine()->getCurrentSpeaker(), QStringLiteral("spk-b"));
    } else if (operation == QLatin1String("selectCamera")) {
        QCOMPARE(engine()->getCurrentMainCamera(), QStringLiteral("cam-b"));
    } else if (operation == QLatin1String("closeCamera")) {
        QVERIFY(!engine()->isCameraOpen());
        // The button follows the engine.
        QVERIFY(child<QAbstractButton>(window, "btn_camera")->isChecked());
    } else if (operation == QLatin1String("muteLocalAudio")) {
        QVERIFY(child<QAbstractButton>(window, "btn_mic")->isChecked());
    }
    popup->close();
    closeWindow(window);
}

// The expected entries stand in the order of the menu, microphone before speaker, because they are
// compared as a list with what the loop collects.
void TstClassRoomWidget::withoutDevices_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("disabledEntries");
    QTest::newRow("microphone and speaker")
        << "btn_mic_more"
        << "MicrophoneMenu" << QStringList { "no microphone", "no speaker" };
    QTest::newRow("camera") << "btn_camera_more"
                            << "CameraMenu" << QStringList { "no camera" };
}

// No device of a kind: one disabled entry and nothing to disable; the camera button
// undoes the click.
void TstClassRoomWidget::withoutDevices()
{
    QFETCH(QString, button);
    QFETCH(QString, menu);
    QFETCH(QStringList, disabledEntries);
    setUpRoom(1, false);
    // The device lists are emptied before the window is built, so it never sees a device of any of
    // the three kinds.
    for (auto kind :
         { RtcDeviceSource::Microphone, RtcDeviceSource::Speaker, RtcDeviceSource::Camera })
        RoomcoreTesting::setDevices(kind, {});
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    RoomcoreTesting::clearJournal();

    child<QAbstractButton>(window, qPrintable(button))->click();
    auto *popup = window->findChild<QMenu *>(menu);
    QVERIFY(popup);
    QStringList disabled;
    QStringList texts;
    for (QAction *action : popup->actions()) {
        texts << action->text();
        // Disabled actions without text, such as separators, are left out, so that only the
        // placeholders for missing devices are compared.
        if (!action->isEnabled() && !action->text().isEmpty())
            disabled << action->text();
    }
    QCOMPARE(disabled, disabledEntries);
    QVERIFY(!texts.contains(QStringLiteral("disable")));
    popup->close();

    // A checked camera button means that the camera is off. With no camera the click has to end
    // with the button unchecked again, and it must not reach the engine as a closeCamera call.
    auto *camera = child<QAbstractButton>(window, "btn_camera");
    camera->click();
    QVERIFY(!camera->isChecked());
    QVERIFY(!RoomcoreTesting::wasCalled("RtcEngineBase", "closeCamera"));
    closeWindow(window);
}

// In the first three rows the engine reports a change: the button must follow and the command list
// stays empty, since echoing the state back could start a loop between button and engine. In the
// last two the user clicks, and the command has to go out. For both buttons, checked means off.
void TstClassRoomWidget::engineStateIsNotSentBack_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("the engine closes the camera") << "camera closed"
                                                  << "btn_camera" << true << QStringList();
    QTest::newRow("the engine mutes the microphone") << "microphone muted"
                                                     << "btn_mic" << true << QStringList();
    QTest::newRow("the engine unmutes the microphone") << "microphone unmuted"
                                                       << "btn_mic" << false << QStringList();
    // What the user does is sent.
    QTest::newRow("the user closes the camera")
        << "camera clicked"
        << "btn_camera" << true
        << QStringList { "RtcEngineBase/closeCamera", "MemberManager/updateCamera" };
    QTest::newRow("the user mutes the microphone")
        << "microphone clicked"
        << "btn_mic" << true << QStringList { "RtcEngineBase/muteLocalAudio" };
}

void TstClassRoomWidget::engineStateIsNotSentBack()
{
    QFETCH(QString, change);
    QFETCH(QString, button);
    QFETCH(bool, checked);
    QFETCH(QStringList, commands);
    setUpRoom(1, false);
    engine()->selectCamera(QStringLiteral("cam-a"), true);
    engine()->openCamera();
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    // The microphone is reported muted first, so that the unmute under test really changes the
    // button. This happens before the journal is cleared and does not count as part of the case.
    if (change == QLatin1String("microphone unmuted"))
        emit engine()->sigMicrophoneMuted(true);
    RoomcoreTesting::clearJournal();

    if (change == QLatin1String("camera closed"))
        emit engine()->sigCameraSwitched(false);
    else if (change == QLatin1String("microphone muted"))
        emit engine()->sigMicrophoneMuted(true);
    else if (change == QLatin1String("microphone unmuted"))
        emit engine()->sigMicrophoneMuted(false);
    else
        child<QAbstractButton>(window, qPrintable(button))->click();

    QCOMPARE(child<QAbstractButton>(window, qPrintable(button))->isChecked(), checked);
    // The order of this list comes from the loop, not from the order in which the calls were made:
    // engine commands first, then the member update. The expected lists in the rows follow the
    // same order.
    QStringList sent;
    for (const char *name : { "closeCamera", "openCamera", "muteLocalAudio" }) {
        if (RoomcoreTesting::wasCalled("RtcEngineBase", name))
            sent << QStringLiteral("RtcEngineBase/") + name;
    }
    const auto cameraUpdates = RoomcoreTesting::calls("MemberManager", "updateCamera");
    if (!cameraUpdates.isEmpty()) {
        sent << QStringLiteral("MemberManager/updateCamera");
        // The second argument must be -1 when the camera is closed. A missing argument would
        // convert to 0, so it fails this check as well.
        QCOMPARE(cameraUpdates.first().args.value(1).toInt(), -1);
    }
    QCOMPARE(sent, commands);
    closeWindow(window);
}

// Times are in milliseconds. 65000 is 65 seconds and shows as 01:05, 600000 shows as 10:00, and
// 3723000 is 3723 seconds, or 3600 + 120 + 3, and shows as 1:02:03. Hours appear only when there
// are some. The qint64 casts are needed because a value's type must match its column exactly.
void TstClassRoomWidget::liveTime_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("started");
    QTest::addColumn<qint64>("liveTime");
    QTest::addColumn<QString>("shown");
    QTest::newRow("teacher, started")
        << 1 << false << true << qint64(65000) << "class started 01:05";
    QTest::newRow("student, started")
        << 0 << false << true << qint64(65000) << "class started 01:05";
    QTest::newRow("student, before the start")
        << 0 << false << false << qint64(3723000) << "away from class 1:02:03";
    QTest::newRow("teacher's preview, before the start")
        << 1 << true << false << qint64(600000) << "away from class 10:00";
}

void TstClassRoomWidget::liveTime()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    QFETCH(bool, started);
    QFETCH(qint64, liveTime);
    QFETCH(QString, shown);
    setUpRoom(role, preview);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();

    // The status manager's signal is emitted directly, so no clock is involved. The third argument
    // is the end-time warning; it is false here, and therefore no message box may appear.
    emit RoomStatusManager::instance()->onLiveTimeUpdate(started, liveTime, false, 0);

    QCOMPARE(child<QLabel>(window, "liveTime")->text(), shown);
    QCOMPARE(window->findChildren<DCommonMessageBox *>().size(), 0);
    closeWindow(window);
}

// The end-time warning comes with every tick of the live time: it is one box, shown
// again after the user closed it.
void TstClassRoomWidget::endTimeWarningUsesOneBox()
{
    setUpRoom(1, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    auto tick = [] {
        emit RoomStatusManager::instance()->onLiveTimeUpdate(true, 1000, true, 0);
    };
    // Counts only the boxes on screen, because findChildren() also returns hidden ones. Together
    // the two numbers tell a reused box from a new one added at each tick.
    auto visibleBoxes = [&window] {
        int count = 0;
        for (DCommonMessageBox *box : window->findChildren<DCommonMessageBox *>())
            count += box->isVisible() ? 1 : 0;
        return count;
    };

    tick();
    tick();
    tick();
    QCOMPARE(window->findChildren<DCommonMessageBox *>().size(), 1);
    QCOMPARE(visibleBoxes(), 1);

    // After the user closes the box, the next tick has to bring one back while the number of
    // children stays at one. A new box for each warning would pile up over a long class.
    window->findChild<DCommonMessageBox *>()->close();
    QCOMPARE(visibleBoxes(), 0);
    tick();
    QCOMPARE(window->findChildren<DCommonMessageBox *>().size(), 1);
    QCOMPARE(visibleBoxes(), 1);
    closeWindow(window);
}

// The first number equals the count of ids that join, so two ids give 2/6 and three give 3/6. The
// local user is not among them, whichever role he has, and the 6 does not change with the joins.
void TstClassRoomWidget::onlineCount_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("joining");
    QTest::addColumn<QString>("shown");
    QTest::newRow("teacher, two students")
        << 1 << false << QStringList { "s1", "s2" } << "online student: 2/6";
    QTest::newRow("student, three students")
        << 0 << false << QStringList { "s1", "s2", "s3" } << "online student: 3/6";
    QTest::newRow("teacher's preview, one student")
        << 1 << true << QStringList { "s1" } << "online student: 1/6";
}

void TstClassRoomWidget::onlineCount()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    QFETCH(QStringList, joining);
    QFETCH(QString, shown);
    setUpRoom(role, preview);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();

    for (const QString &id : joining) {
        // Each student announces himself with a join message, as a remote member would, with role
        // 0 for a student. The label is then checked with retries, because it may be updated only
        // after the event loop has run.
        RoomcoreTesting::receiveFromMember(id, QStringLiteral("member"), QStringLiteral("join"),
                                           { { "userId", id }, { "nickname", id }, { "role", 0 } });
    }

    QTRY_COMPARE(child<QLabel>(window, "students")->text(), shown);
    closeWindow(window);
}

void TstClassRoomWidget::reconnectNotice_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::newRow("teacher") << 1 << false;
    QTest::newRow("student") << 0 << false;
    QTest::newRow("teacher's preview") << 1 << true;
}

void TstClassRoomWidget::reconnectNotice()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    setUpRoom(role, preview);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    // The notice is a top-level window of its own that exists, hidden, once the classroom is open.
    // It therefore needs a separate check at the end that it disappears along with the classroom.
    QWidget *notice = topLevel("FenzInactiveDialog");
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    window->showReconnecting(true);
    QVERIFY(notice->isVisible());
    QCOMPARE(networkIcon(window), QStringLiteral("network_disabled.svg"));
    // A good grade from the engine does not hide the lost connection.
    emit RtcEngineManager::instance()->listener()->sigNetworkStatus(rtc::NetworkState(1), 20);
    QCOMPARE(networkIcon(window), QStringLiteral("network_disabled.svg"));

    window->showReconnecting(false);
    QVERIFY(!notice->isVisible());
    QCOMPARE(networkIcon(window), QStringLiteral("network_good.svg"));
    closeWindow(window);
    QTRY_VERIFY(!topLevel("FenzInactiveDialog"));
}

// Escape on the notice hides it for this outage only: the next outage shows it again.
void TstClassRoomWidget::reconnectNoticeAfterEscape()
{
    setUpRoom(1, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();

    window->showReconnecting(true);
    // Held in a QPointer so that a deletion by Escape shows up as null further down instead of
    // leaving a dangling pointer.
    QPointer<QWidget> notice = topLevel("FenzInactiveDialog");
    QVERIFY(notice && notice->isVisible());
    QTest::keyClick(notice, Qt::Key_Escape);
    QVERIFY(!notice->isVisible());
    // A deleteLater() is carried out only when the event loop handles it. Sending the deferred
    // deletes now makes a deletion caused by Escape happen before the second outage, where the
    // test can notice it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->showReconnecting(false);

    window->showReconnecting(true);
    QVERIFY2(notice, "the notice was deleted by Escape");
    QVERIFY(notice->isVisible());
    window->showReconnecting(false);
    QVERIFY(!notice->isVisible());
    closeWindow(window);
    QTRY_VERIFY(!topLevel("FenzInactiveDialog"));
}

// An empty answer selects the case where no button is pressed and the connection comes back while
// the prompt is open.
void TstClassRoomWidget::reconnectPrompt_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("leaves");
    QTest::newRow("exit classroom") << "m_ok" << 1;
    QTest::newRow("the channel returns while asking") << "" << 0;
}

// The prompt comes 5 s after the notice; the test waits longer than that timer.
void TstClassRoomWidget::reconnectPrompt()
{
    QFETCH(QString, answer);
    QFETCH(int, leaves);
    setUpRoom(0, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    QSignalSpy leaving(window.data(), &ClassRoomWidget::sigLeaveClassroom);
    ModalAnswerer answerer;
    // The notice stays up throughout the outage and needs no answer. Ignoring it keeps it out of
    // seen(), which must still be empty after four seconds although the notice is visible.
    answerer.ignore(QStringLiteral("FenzInactiveDialog"));
    bool asked = false;
    if (answer.isEmpty())
        answerer.whileShown(QStringLiteral("ReconnectDialog"), [&] {
            asked = true;
            // The reconnect arrives from inside the open prompt, so the prompt has to close itself
            // without a button and without leaving the classroom.
            window->showReconnecting(false);
        });
    else
        answerer.answer(QStringLiteral("ReconnectDialog"), answer);

    window->showReconnecting(true);
    // Four seconds pass in which no prompt may appear, then up to four more in which it must. That
    // makes eight in all, which leaves three seconds of margin around the timer of five.
    QTest::qWait(4000);
    QCOMPARE(answerer.seen(), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(answerer.seen().contains("ReconnectDialog"), 4000);
    QTRY_VERIFY(asked || answerer.isDone());
    QTRY_COMPARE(leaving.count(), leaves);
    if (leaves) {
        QTRY_VERIFY(window.isNull());
    } else {
        // The prompt is looked up again and used directly, so it is expected to be hidden but
        // still to exist as a child of the window.
        QTRY_VERIFY(!child(window, "ReconnectDialog")->isVisible());
        QVERIFY(!topLevel("FenzInactiveDialog")->isVisible());
        QCOMPARE(networkIcon(window), QStringLiteral("network_good.svg"));
        QVERIFY(window->isVisible());
    }
    closeWindow(window);
}

// An empty clipboard text stands for a picture on the clipboard, and an empty upload for no upload
// at all. A leading * compares only the end of the path. The modifiers are stored as int because
// the column has that type, and an enum value streamed into it would not match.
void TstClassRoomWidget::paste_data()
{
    QTest::addColumn<bool>("whiteboard");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("uploaded");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("image file") << true << ctrl << "file:///tmp/pic.PNG"
                                << "/tmp/pic.PNG";
    QTest::newRow("jpeg file") << true << ctrl << "file:///tmp/pic.jpeg"
                               << "/tmp/pic.jpeg";
    QTest::newRow("not an image") << true << ctrl << "file:///tmp/notes.txt"
                                  << "";
    QTest::newRow("not a file") << true << ctrl << "http://host/pic.png"
                                << "";
    QTest::newRow("ctrl+shift+v") << true << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << "file:///tmp/pic.png"
                                  << "";
    QTest::newRow("outside the whiteboard") << false << ctrl << "file:///tmp/pic.png"
                                            << "";
    QTest::newRow("image") << true << ctrl << ""
                           << "*.jpg";
}

void TstClassRoomWidget::paste()
{
    QFETCH(bool, whiteboard);
    QFETCH(int, modifiers);
    QFETCH(QString, clipboard);
    QFETCH(QString, uploaded);
    setUpRoom(1, false);
    // The whiteboard mode is left before the window exists, and the test waits until the manager
    // confirms it, so the paste really happens outside the whiteboard.
    if (!whiteboard) {
        UserManager::instance()->setRole(1);
        RoomStatusManager::instance()->setScreenShareMode();
        QTRY_VERIFY(!RoomStatusManager::instance()->isWhiteBoardMode());
    }
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    if (clipboard.isEmpty()) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
    } else {
        // The address goes onto the clipboard as plain text, not as a list of URLs, so the window
        // has to recognise the local image file from the text itself. The .PNG row requires the
        // extension to match regardless of case.
        QGuiApplication::clipboard()->setText(clipboard);
    }
    RoomcoreTesting::clearJournal();

    QTest::keyClick(window.data(), Qt::Key_V, Qt::KeyboardModifiers(modifiers));

    const auto uploads = RoomcoreTesting::calls("Uploader", "uploadImage");
    if (uploaded.isEmpty()) {
        QCOMPARE(uploads.size(), 0);
    } else {
        QCOMPARE(uploads.size(), 1);
        const QString path = uploads.first().args.value(0).toString();
        // A pasted picture has no file yet, so its path cannot be known in advance. "*.jpg"
        // becomes ".jpg" through mid(1), the path must end with that, and the file must load as an
        // image, which proves it was written before the upload was requested.
        if (uploaded.startsWith(QLatin1Char('*'))) {
            QVERIFY(path.endsWith(uploaded.mid(1)));
            QVERIFY(!QImage(path).isNull());
        } else {
            QCOMPARE(path, uploaded);
        }
    }
    QVERIFY(window->isVisible());
    closeWindow(window);
}

// Escape must neither close the window nor bring up the exit question. The answerer has no script
// and only records whether a dialog appeared.
void TstClassRoomWidget::escapeKeepsTheWindow()
{
    setUpRoom(0, false);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->showClassroom();
    ModalAnswerer answerer;
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(answerer.seen(), QStringList());
    closeWindow(window);
}

void TstClassRoomWidget::ownTileOpensInTheSeats_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher") << 1;
    QTest::newRow("student") << 0;
}

// Opening the classroom puts the local user's own tile first in the seat row (the
// teacher's as the teacher's tile), once the local user has joined the room.
void TstClassRoomWidget::ownTileOpensInTheSeats()
{
    QFETCH(int, role);
    QPointer<ClassRoomWidget> window = ClassroomFixture::shownWindow(role);
    QVERIFY(window);
    // The teacher's id has to be known before the classroom opens, because it decides which kind
    // of tile the local user gets.
    if (role == 1)
        UserManager::instance()->setTeacherId(QString::fromLatin1(ClassroomFixture::kSelf));
    MemberManagerBase::current()->syncMembers();
    QTRY_VERIFY(
        MemberManagerBase::current()->isUserOnline(QString::fromLatin1(ClassroomFixture::kSelf)));
    window->openClassroom();
    auto *seats = window->findChild<SeatingWidget *>();
    QVERIFY(seats);
    QTRY_VERIFY(!seats->tiles().isEmpty());
    UserWidget *own = seats->tiles().first();
    QCOMPARE(own->userId(), QString::fromLatin1(ClassroomFixture::kSelf));
    // The cast gives null for any other kind of tile, so the comparison works both ways: the
    // teacher must have the special tile and the student must not.
    QCOMPARE(qobject_cast<TeacherUserWidget *>(own) != nullptr, role == 1);
    QVERIFY(own->isVisible());
    delete window;
}

// A background the teacher chose in an earlier run is on his camera as the class opens,
// as the settings dialog shows it chosen.
void TstClassRoomWidget::rememberedBackgroundIsOnTheCameraAsTheClassOpens()
{
    // Index 1 is the remembered choice that must turn into Blur. It is stored before the window is
    // created, as if it came from an earlier run.
    LocalSetting::instance()->setMattingIndex(1);
    QPointer<ClassRoomWidget> window = ClassroomFixture::shownWindow(1);
    QVERIFY(window);
    // Showing the window alone must not touch the background yet. This check makes sure that the
    // change to Blur below comes from openClassroom().
    QCOMPARE(RtcEngineManager::instance()->mattingWrapper()->mattingType(),
             MattingWrapper::NoBackground);
    window->openClassroom();
    QCOMPARE(RtcEngineManager::instance()->mattingWrapper()->mattingType(), MattingWrapper::Blur);
    delete window;
    // The camera's thread outlives the test's window: it must not blur past the application.
    RtcEngineManager::instance()->mattingWrapper()->onMattingSelect(MattingWrapper::NoBackground,
                                                                    QString(), QString());
    // The setting lives in a shared object, so it is put back to keep this choice from reaching
    // later users of it.
    LocalSetting::instance()->setMattingIndex(0);
}

// The test class is declared in this source file and uses Q_OBJECT, so the generated moc code has
// to be included after it. Without that include the program would not link.
QTEST_MAIN(TstClassRoomWidget)
#include "tst_classroomwidget.moc"
