// The class timer through the board, over the loopback room: the teacher's tool box opens
// the timer settings, the timer runs on his board and reaches a student's board, ends at
// zero and hides a second later; the settings chosen twice hand the timer over once; the
// five-second warning sounds near the end and stops as the timer hides; the end button
// ends it for everyone; a second timer is refused while one shows; a timer handed over on
// entering runs on or, when it ran out, is removed; every board shows the timer at the
// room's place in page units, and the teacher's drag gives the room a place on the board.

#include "Forms/Board/board.h"

#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/timermanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");
const QString kTopic = QStringLiteral("timer");
const qint64 kNow = 1700000000000;
// A board of a whole page's width: a page unit is a pixel.
const QSize kBoardSize(1240, 760);

bool toastShown(const QString &text)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *toast = qobject_cast<TToast *>(widget);
        if (toast && toast->isVisible() && toast->text() == text)
            return true;
    }
    return false;
}

// The lines "showTimer" the board's layer writes as it shows a timer.
int shownTimerLines = 0;
QtMessageHandler previousHandler = nullptr;

void noteShowTimer(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("showTimer"))
        ++shownTimerLines;
    previousHandler(type, context, message);
}

QJsonObject timerBody(int type, qint64 start, qint64 duration)
{
    return { { "type", type }, { "start", double(start) }, { "duration", double(duration) } };
}

} // namespace

class TestBoardTimer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theTimerFromTheToolBoxRuns_data();
    void theTimerFromTheToolBoxRuns();
    void settingsAskedTwiceShowTheTimerOnce();
    void aTeachersTimerReachesTheStudentAndEndsAtZero_data();
    void aTeachersTimerReachesTheStudentAndEndsAtZero();
    void theWarningSoundsNearTheEnd_data();
    void theWarningSoundsNearTheEnd();
    void theEndButtonEndsTheTimerForEveryone();
    void aTimerHandedOverOnEntering_data();
    void aTimerHandedOverOnEntering();
    void theTimerLiesAtTheRoomsPlace_data();
    void theTimerLiesAtTheRoomsPlace();
    void aPlaceHandedOverOnEnteringIsTakenASecondLater();
    void theTeachersDragGivesTheRoomAPlace_data();
    void theTeachersDragGivesTheRoomAPlace();

private:
    void makeBoard(int role);
    QWidget *timer() const;
    QString timerText() const;
    // Chooses the tool box's timer entry; the settings run modally, so act runs in them
    // from the event loop they run.
    void openTimerSettings(const std::function<void(QDialog *)> &act);

    std::unique_ptr<QWidget> m_classRoom;
    ToolBar *m_toolBar = nullptr;
    Board *m_board = nullptr;
};

void TestBoardTimer::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setTeacherId(kTeacher);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    ClassroomLayout::building();
    RoomcoreTesting::setServerTime(kNow);
}

void TestBoardTimer::cleanup()
{
    UserVideoManager::instance()->setBoard(nullptr);
    m_classRoom.reset();
}

void TestBoardTimer::makeBoard(int role)
{
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(role == 1 ? kTeacher : QStringLiteral("s1"));
    m_classRoom = std::make_unique<QWidget>();
    m_classRoom->setObjectName(QStringLiteral("ClassRoomWidget"));
    m_classRoom->resize(kBoardSize.width(), kBoardSize.height() + 60);
    m_toolBar = new ToolBar(m_classRoom.get());
    m_toolBar->setupMenus(m_classRoom.get(), 0);
    m_board = new Board(m_classRoom.get(), m_toolBar);
    m_board->setGeometry(QRect(QPoint(0, 0), kBoardSize));
    m_toolBar->move(20, kBoardSize.height() + 10);
    QVERIFY(ClassroomLayout::show(m_classRoom.get()));
    // The classroom window hands its board to the seats, which keep its zoom.
    UserVideoManager::instance()->setBoard(m_board);
}

QWidget *TestBoardTimer::timer() const
{
    return m_board->findChild<QWidget *>(QStringLiteral("TimerWidget"));
}

QString TestBoardTimer::timerText() const
{
    return timer()->findChild<QLabel *>(QStringLiteral("labelTime"))->text();
}

void TestBoardTimer::openTimerSettings(const std::function<void(QDialog *)> &act)
{
    bool opened = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch.stop();
        opened = true;
        act(dialog);
    });
    watch.start();
    QWidget *entry = m_toolBar->tabMenu()->entry(TabTimer);
    QVERIFY(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(opened, 10000);
}

void TestBoardTimer::theTimerFromTheToolBoxRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown");
    QTest::newRow("countdown of 1:05")
        << "btnCountDown" << int(TimerProtocol::CountDown) << "01:05";
    QTest::newRow("count-up of 1:05") << "btnCount" << int(TimerProtocol::CountUp) << "00:00";
}

void TestBoardTimer::theTimerFromTheToolBoxRuns()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QString, shown);
    makeBoard(1);
    QPointer<QDialog> settings;
    openTimerSettings([&](QDialog *dialog) {
        settings = dialog;
        QCOMPARE(dialog->objectName(), QStringLiteral("TimerConfigDialog"));
        QCOMPARE(dialog->parentWidget(), m_classRoom.get());
        dialog->findChild<QComboBox *>(QStringLiteral("comboBoxMin"))->setCurrentIndex(1);
        dialog->findChild<QComboBox *>(QStringLiteral("comboBoxSec"))->setCurrentIndex(5);
        QTest::mouseClick(dialog->findChild<QPushButton *>(kind), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSend")),
                          Qt::LeftButton);
    });
    QTRY_VERIFY(!settings); // sent: closed and deleted
    QVERIFY(timer()->isVisible());
    QCOMPARE(timerText(), shown);
    RoomcoreTesting::settleSync();
    const QVector<SyncMessage> sent = RoomcoreTesting::sentSyncMessages(kTopic);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, timerBody(type, kNow, 65000));
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("timing")));

    // One timer at a time.
    bool openedAgain = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            openedAgain = true;
            dialog->reject();
        }
    });
    watch.start();
    QTest::mouseClick(m_toolBar->tabMenu()->entry(TabTimer), Qt::LeftButton);
    QTRY_VERIFY(toastShown(QStringLiteral("please close timer")));
    QCoreApplication::processEvents();
    QVERIFY(!openedAgain);
}

void TestBoardTimer::settingsAskedTwiceShowTheTimerOnce()
{
    makeBoard(1);
    // Two choices of the entry before the settings open: the second finds the settings the
    // first made and must not hand the timer to the board a second time.
    m_board->onTabMenuClicked(TabTimer);
    m_board->onTabMenuClicked(TabTimer);
    int linesAtSend = -1;
    bool opened = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch.stop();
        opened = true;
        dialog->findChild<QComboBox *>(QStringLiteral("comboBoxSec"))->setCurrentIndex(30);
        shownTimerLines = 0;
        previousHandler = qInstallMessageHandler(noteShowTimer);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSend")),
                          Qt::LeftButton);
        qInstallMessageHandler(previousHandler);
        // The room's echo shows it again later, from the event loop; this is the send alone.
        linesAtSend = shownTimerLines;
    });
    watch.start();
    QTRY_VERIFY_WITH_TIMEOUT(opened, 10000);
    QTRY_VERIFY(!WindowsManager::findWidget(QStringLiteral("TimerConfigDialog")));
    QCOMPARE(linesAtSend, 1);
    QVERIFY(timer()->isVisible());
}

void TestBoardTimer::aTeachersTimerReachesTheStudentAndEndsAtZero_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("atEnd");
    QTest::newRow("countdown") << int(TimerProtocol::CountDown) << "00:03"
                               << "00:00";
    QTest::newRow("count-up") << int(TimerProtocol::CountUp) << "00:00"
                              << "00:03";
}

void TestBoardTimer::aTeachersTimerReachesTheStudentAndEndsAtZero()
{
    QFETCH(int, type);
    QFETCH(QString, atStart);
    QFETCH(QString, atEnd);
    makeBoard(0);
    QVERIFY(!timer()->isVisible());
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("timer"),
                                       timerBody(type, kNow, 3000));
    QTRY_VERIFY(timer()->isVisible());
    QCOMPARE(timerText(), atStart);
    // No end button on a student's timer.
    QVERIFY(!timer()->findChild<QPushButton *>(QStringLiteral("btnClose"))->isVisible());

    RoomcoreTesting::advanceServerTime(1000);
    QTRY_COMPARE(timerText(), type == TimerProtocol::CountDown ? "00:02" : "00:01");
    RoomcoreTesting::advanceServerTime(2000);
    QTRY_COMPARE(timerText(), atEnd);
    QVERIFY(timer()->isVisible()); // hides a second after its end, not at it
    QTRY_VERIFY(!timer()->isVisible());
    // A student's client removes nothing from the room.
    QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
}

void TestBoardTimer::theWarningSoundsNearTheEnd_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<bool>("soundsAtStart");
    // Then the server clock moves on by laterMs, and the timer shows laterText.
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<QString>("laterText");
    QTest::addColumn<bool>("soundsLater");
    const int down = TimerProtocol::CountDown;
    const int up = TimerProtocol::CountUp;
    // The five-second warning plays once five seconds or less before the end, for a timer
    // that starts with more than four seconds to go.
    QTest::newRow("countdown of 5 s: at once")
        << down << qint64(5000) << true << qint64(1000) << "00:04" << true;
    QTest::newRow("countdown of 4 s: never")
        << down << qint64(4000) << false << qint64(1000) << "00:03" << false;
    QTest::newRow("countdown of 10 s, 5001 ms left")
        << down << qint64(10000) << false << qint64(4999) << "00:06" << false;
    QTest::newRow("countdown of 10 s, 5 s left")
        << down << qint64(10000) << false << qint64(5000) << "00:05" << true;
    QTest::newRow("count-up of 10 s, 5 s left")
        << up << qint64(10000) << false << qint64(5000) << "00:05" << true;
}

void TestBoardTimer::theWarningSoundsNearTheEnd()
{
    QFETCH(int, type);
    QFETCH(qint64, durationMs);
    QFETCH(bool, soundsAtStart);
    QFETCH(qint64, laterMs);
    QFETCH(QString, laterText);
    QFETCH(bool, soundsLater);
    makeBoard(0);
    const auto sounding = [this] {
        const auto *player = timer()->findChild<QMediaPlayer *>();
        return player && player->state() == QMediaPlayer::PlayingState;
    };
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("timer"),
                                       timerBody(type, kNow, durationMs));
    QTRY_VERIFY(timer()->isVisible());
    QCOMPARE(sounding(), soundsAtStart);

    RoomcoreTesting::advanceServerTime(laterMs);
    QTRY_COMPARE(timerText(), laterText);
    QCOMPARE(sounding(), soundsLater);

    // Hidden a second after its end, the timer takes its sound with it.
    RoomcoreTesting::advanceServerTime(durationMs - laterMs);
    QTRY_VERIFY(!timer()->isVisible());
    QVERIFY(!sounding());
}

void TestBoardTimer::theEndButtonEndsTheTimerForEveryone()
{
    makeBoard(1);
    TimerManager::instance()->addTimer(60000, TimerProtocol::CountDown);
    QTRY_VERIFY(timer()->isVisible());
    QCOMPARE(timerText(), QStringLiteral("01:00"));
    auto *end = timer()->findChild<QPushButton *>(QStringLiteral("btnClose"));
    QVERIFY(end->isVisible());
    QTest::mouseClick(end, Qt::LeftButton);
    QVERIFY(!timer()->isVisible());
    QCOMPARE(RoomcoreTesting::sentOfType(kTopic, QStringLiteral("remove")), 1);
    RoomcoreTesting::settleSync();
    QVERIFY(!TimerManager::instance()->hasTimer());
    QVERIFY(!timer()->isVisible());
}

void TestBoardTimer::aTimerHandedOverOnEntering_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<qint64>("leftMs");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("teacher, ten seconds left") << 1 << qint64(10000) << true << "00:10";
    QTest::newRow("student, ten seconds left") << 0 << qint64(10000) << true << "00:10";
    QTest::newRow("teacher, ending now") << 1 << qint64(0) << false << "";
    QTest::newRow("teacher, ran out") << 1 << qint64(-5000) << false << "";
}

void TestBoardTimer::aTimerHandedOverOnEntering()
{
    QFETCH(int, role);
    QFETCH(qint64, leftMs);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    makeBoard(role);
    const qint64 start = kNow - 60000;
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("timer"),
                                       timerBody(0, start, 60000 + leftMs));
    if (shown) {
        QTRY_VERIFY(timer()->isVisible());
        QCOMPARE(timerText(), text);
        return;
    }
    QTRY_VERIFY(
        RoomcoreTesting::wasCalled(QStringLiteral("TimerManager"), QStringLiteral("removeTimer")));
    QCOMPARE(RoomcoreTesting::sentOfType(kTopic, QStringLiteral("remove")), 1);
    RoomcoreTesting::settleSync();
    QVERIFY(!timer()->isVisible());
}

void TestBoardTimer::theTimerLiesAtTheRoomsPlace_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QPoint>("shownAt");
    // The teacher's timer is 134 x 88, a student's 200 x 70; the page is 1240 x 697.5 below
    // the teacher's 30 px band.
    QTest::newRow("teacher") << 1 << QPoint(100, 200) << QPoint(100, 230);
    QTest::newRow("student") << 0 << QPoint(100, 200) << QPoint(100, 200);
    QTest::newRow("teacher, past the right and the bottom")
        << 1 << QPoint(1200, 650) << QPoint(1106, 639);
    QTest::newRow("student, past the right and the bottom")
        << 0 << QPoint(1200, 650) << QPoint(1040, 627);
}

void TestBoardTimer::theTimerLiesAtTheRoomsPlace()
{
    QFETCH(int, role);
    QFETCH(QPoint, place);
    QFETCH(QPoint, shownAt);
    makeBoard(role);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("timer"),
                                       timerBody(0, kNow, 60000));
    QTRY_VERIFY(timer()->isVisible());
    // Without a place it waits at the bottom right of the board.
    QVERIFY(timer()->geometry().right() > kBoardSize.width() - 40);
    QVERIFY(timer()->geometry().bottom() > kBoardSize.height() - 100);

    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("place"),
                                       { { "x", place.x() }, { "y", place.y() } });
    QCOMPARE(timer()->pos(), shownAt);
    // A layout pass leaves it there.
    m_board->resize(kBoardSize.width(), kBoardSize.height() - 20);
    QCoreApplication::processEvents();
    QCOMPARE(timer()->pos(), shownAt);
}

void TestBoardTimer::aPlaceHandedOverOnEnteringIsTakenASecondLater()
{
    makeBoard(0);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("timer"),
                                       timerBody(0, kNow, 60000));
    QTRY_VERIFY(timer()->isVisible());
    const QPoint column = timer()->pos();
    // What the room kept, handed over as the member enters.
    emit TimerManager::instance()->timerSlideRestored(100, 200);
    QCoreApplication::processEvents();
    QCOMPARE(timer()->pos(), column);
    QTRY_COMPARE(timer()->pos(), QPoint(100, 200));
}

void TestBoardTimer::theTeachersDragGivesTheRoomAPlace_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("page");
    // The timer is dragged from its place at (300, 330) on the board, page (300, 300).
    QTest::newRow("within the board") << QPoint(50, 40) << QPoint(350, 340);
    QTest::newRow("above the board's top") << QPoint(0, -400) << QPoint(300, 0);
    QTest::newRow("past the right") << QPoint(2000, 0) << QPoint(1106, 300);
}

void TestBoardTimer::theTeachersDragGivesTheRoomAPlace()
{
    QFETCH(QPoint, by);
    QFETCH(QPoint, page);
    makeBoard(1);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("place"),
                                       { { "x", 300 }, { "y", 300 } });
    TimerManager::instance()->addTimer(60000, TimerProtocol::CountDown);
    QTRY_VERIFY(timer()->isVisible());
    QCOMPARE(timer()->pos(), QPoint(300, 330));
    QWidget *widget = timer();
    const QPoint grip(20, 20);
    const QPoint global = widget->mapToGlobal(grip);
    QMouseEvent press(QEvent::MouseButtonPress, grip, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent move(QEvent::MouseMove, grip + by, global + by, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QCOMPARE(widget->pos(), QPoint(300, 330) + by); // follows the pointer
    QMouseEvent release(QEvent::MouseButtonRelease, grip + by, global + by, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    const auto moves
        = RoomcoreTesting::calls(QStringLiteral("TimerManager"), QStringLiteral("moveTimer"));
    QCOMPARE(moves.size(), 1);
    QCOMPARE(QPoint(moves.first().args.at(0).toInt(), moves.first().args.at(1).toInt()), page);
}

QTEST_MAIN(TestBoardTimer)
#include "tst_boardtimer.moc"
