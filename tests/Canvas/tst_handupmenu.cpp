// The teacher's hand-up menu over the room: the list follows the raised hands, the tip shows
// while the list is closed and goes after the pointer leaves, and its buttons ask Roomcore.

#include "Canvas/handupmenu.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/awardmanager.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The id of the local user and of the room's teacher at once: init() sets it as both, and the
// stage and award messages below name it as their sender.
const QString kTeacher = QStringLiteral("t1");

// Enters the student in the roster first and then plays the join message the student would send.
// The microphone argument becomes the starting state in the menu; the default of 1 is why a row
// shows 1 unless a test says otherwise.
void join(const QString &userId, const QString &nickname, int microphone = 1)
{
    RoomcoreTesting::listInRoster(userId, nickname);
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), QStringLiteral("join"),
                                       { { "userId", userId },
                                         { "nickname", nickname },
                                         { "role", 0 },
                                         { "microphone", microphone } });
}

// The raised or lowered hand belongs to the sender, so the message needs no payload.
void hand(const QString &userId, bool up)
{
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("handup"),
                                       up ? QStringLiteral("up") : QStringLiteral("down"));
}

// Here the teacher is the sender and the student is named in the payload, unlike hand(), where the
// student speaks for himself.
void stageUp(const QString &userId)
{
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("stage"), QStringLiteral("up"),
                                       { { "userId", userId }, { "w", 400 }, { "h", 300 } });
}

void giveCups(const QString &userId, int cups)
{
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("award"), QStringLiteral("cup"),
                                       { { "userId", userId }, { "cups", cups } });
}

// The student's own client reports its device. The tests use the states 1 (speaking), 0 (muted)
// and -1 (failed).
void setMicrophone(const QString &userId, int state)
{
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), QStringLiteral("device"),
                                       { { "userId", userId }, { "microphone", state } });
}

// One piece of room news: "+s1" raises and "-s1" lowers a hand, "cups s1 3" gives cups,
// "mic s1 0" sets a microphone, "stage s1" brings a student on stage.
void tell(const QString &news)
{
    // The sign is tested first and on the whole string, so "-s1" lowers a hand, while "mic s3 -1"
    // starts with a letter and goes on to the word branches, where its last word becomes -1. "cups
    // s1 3" splits into three words and ends as giveCups("s1", 3).
    const QStringList words = news.split(QLatin1Char(' '));
    if (news.startsWith(QLatin1Char('+')) || news.startsWith(QLatin1Char('-')))
        hand(news.mid(1), news.startsWith(QLatin1Char('+')));
    else if (words.first() == QLatin1String("cups"))
        giveCups(words.at(1), words.at(2).toInt());
    else if (words.first() == QLatin1String("mic"))
        setMicrophone(words.at(1), words.at(2).toInt());
    else if (words.first() == QLatin1String("stage"))
        stageUp(words.at(1));
    else
        QFAIL(qPrintable(QStringLiteral("unknown news: ") + news));
}

// Delivers the event directly and synchronously, without moving the real cursor. The menu has
// handled it by the time the call returns, so a test can check the result on the next line.
void sendPointer(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestHandUpMenu : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, then init() and cleanup() around each test function and
    // each of its data rows. A slot ending in _data is not a test itself: it fills the rows for
    // the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();
    void emptyListShowsTheTitle();
    void firstListShowsWhatCameBefore_data();
    void firstListShowsWhatCameBefore();
    void firstTipShowsWhatCameBefore();
    void listFollowsRaisedHands_data();
    void listFollowsRaisedHands();
    void tipShowsWhileTheListIsClosed_data();
    void tipShowsWhileTheListIsClosed();
    void tipHidesAfterThePointerLeaves();
    void listStaysAfterThePointerLeaves();
    void microphoneButtonsAskRoomcore_data();
    void microphoneButtonsAskRoomcore();
    void stageButtonsAskForTheStage();
    void stageFollowsTheRoom();
    void cupsAndMicrophonesFollowTheRoom();
    void screenShareColumns_data();
    void screenShareColumns();
    void closeButtonClosesTheList();

private:
    // Looks widgets up by object name, and findChild returns null when there is no such child. The
    // tests therefore call table() and tip() after something has shown the menu.
    QTableWidget *table() const { return m_menu->findChild<QTableWidget *>("handup_students"); }
    QWidget *tip() const { return m_menu->findChild<QWidget *>("area_tip"); }
    // For columns that hold a widget: 0 the hand icon, 2 the cups, 3 the buttons. The name in
    // column 1 is a plain table item, which rowNames() reads with item() instead.
    QWidget *cell(int row, int column) const { return table()->cellWidget(row, column); }
    // Searches inside the row's own cell because the tip has a button named "btn_microphone" too,
    // and other rows repeat the name; a search from the menu could find the wrong one.
    DStateButton *rowMicrophone(int row) const
    {
        return cell(row, 3)->findChild<DStateButton *>("btn_microphone");
    }
    QPushButton *rowStage(int row) const
    {
        return cell(row, 3)->findChild<QPushButton *>("hand_up_btn");
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < table()->rowCount(); ++row)
            names << table()->item(row, 1)->text();
        return names;
    }

    // Owns the menu through Qt's parent link, so m_menu is a plain pointer that must not be
    // deleted and is valid from init() until cleanup() resets the panel.
    std::unique_ptr<QWidget> m_panel;
    HandUpMenu *m_menu = nullptr;
    // The settings as they were before the run. init() overwrites both, and cleanup() writes these
    // values back.
    bool m_storedTip = true;
    bool m_storedSound = true;
};

void TestHandUpMenu::initTestCase()
{
    // Comes before the first use of DpiUtil::factor(), which the expected sizes are built from,
    // including those in screenShareColumns_data().
    DpiUtil::init();
    // Read here and not in init(), since by the second test init() would find values that a test
    // had set.
    m_storedTip = LocalSetting::instance()->isHandupTip();
    m_storedSound = LocalSetting::instance()->isHandupSound();
}

void TestHandUpMenu::init()
{
    // The room is emptied before the users are set up, so hands, cups and stage places from the
    // previous row do not leak into this one.
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    LocalSetting::instance()->setHandupTip(true);
    LocalSetting::instance()->setHandupSound(true);
    // Three students are present with microphone 1 and no hand up. The join order Ann, Bo, Cy
    // matters to the tests that raise hands in another order.
    join(QStringLiteral("s1"), QStringLiteral("Ann"));
    join(QStringLiteral("s2"), QStringLiteral("Bo"));
    join(QStringLiteral("s3"), QStringLiteral("Cy"));

    m_panel = std::make_unique<QWidget>();
    m_panel->resize(800, 600);
    m_menu = new HandUpMenu(m_panel.get());
    // A child widget counts as visible only when its ancestors are shown, so without this the
    // isVisible() checks on the menu would fail whatever the menu did.
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestHandUpMenu::cleanup()
{
    // Destroys the menu together with its panel before the settings are restored, so no menu from
    // this test is left when they change.
    m_panel.reset();
    LocalSetting::instance()->setHandupTip(m_storedTip);
    LocalSetting::instance()->setHandupSound(m_storedSound);
}

void TestHandUpMenu::emptyListShowsTheTitle()
{
    m_menu->showList();

    QVERIFY(m_menu->isVisible());
    QVERIFY(m_menu->findChild<QLabel *>("l_title")->isVisible());
    QCOMPARE(m_menu->findChild<QLabel *>("l_title")->text(), QStringLiteral("暂无学生举手"));
    QVERIFY(!table()->isVisible());
    // Sizes are scaled and then cut to a whole pixel: at a factor of 1.25 the empty list is 75
    // high.
    QCOMPARE(m_menu->height(), int(60 * DpiUtil::factor()));
}

// The menu's widgets are made when it first shows; what the room said before is in them.
void TestHandUpMenu::firstListShowsWhatCameBefore_data()
{
    QTest::addColumn<QStringList>("before"); // room news before the menu first shows
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("cups");
    QTest::addColumn<QVector<int>>("microphones");
    QTest::addColumn<QVector<bool>>("stageFree"); // the row's stage button is enabled

    // Rows follow the order in which hands went up, not the order of joining: s2 raised first, so
    // Bo stands above Ann.
    QTest::newRow("hands raised") << QStringList { "+s2", "+s1" } << QStringList { "Bo", "Ann" }
                                  << QStringList { "x0", "x0" } << QVector<int> { 1, 1 }
                                  << QVector<bool> { true, true };
    // A hand lowered before the list opens leaves no row. Once the list is open the row would
    // stay, greyed, as listFollowsRaisedHands_data() shows.
    QTest::newRow("a hand lowered")
        << QStringList { "+s1", "+s2", "-s1" } << QStringList { "Bo" } << QStringList { "x0" }
        << QVector<int> { 1 } << QVector<bool> { true };
    // The student on stage gets a disabled stage button, hence false for Ann and true for Bo.
    QTest::newRow("cups, microphone and stage after the hands")
        << QStringList { "+s1", "+s2", "cups s1 3", "mic s2 0", "stage s1" }
        << QStringList { "Ann", "Bo" } << QStringList { "x3", "x0" } << QVector<int> { 1, 0 }
        << QVector<bool> { false, true };
    // Here cups, microphone and stage are known before the student has a hand up, so the row has
    // to pick them up from the room's state and not from later news.
    QTest::newRow("cups, microphone and stage before the hand")
        << QStringList { "cups s3 2", "mic s3 -1", "stage s3", "+s3" } << QStringList { "Cy" }
        << QStringList { "x2" } << QVector<int> { -1 } << QVector<bool> { false };
}

void TestHandUpMenu::firstListShowsWhatCameBefore()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, names);
    QFETCH(QStringList, cups);
    QFETCH(QVector<int>, microphones);
    QFETCH(QVector<bool>, stageFree);
    // Without the tip nothing shows the menu before the list does.
    LocalSetting::instance()->setHandupTip(false);
    for (const QString &news : before)
        tell(news);
    // Makes sure that showList() below really is the first show; otherwise the row would be
    // testing live updates.
    QVERIFY(!m_menu->isVisible());

    m_menu->showList();

    QVERIFY(m_menu->isVisible());
    // Also fixes the number of rows, so the loop below does not ask for a cell that is missing.
    QCOMPARE(rowNames(), names);
    for (int row = 0; row < names.size(); ++row) {
        QVERIFY(cell(row, 0)->isEnabled());
        QCOMPARE(cell(row, 2)->findChild<QLabel *>("trophy_num")->text(), cups.at(row));
        QCOMPARE(rowMicrophone(row)->state(), microphones.at(row));
        QCOMPARE(rowStage(row)->isEnabled(), stageFree.at(row));
    }
    // Each row adds 30 to a fixed 56: two students give 116 at a factor of 1, and 145 at 1.25.
    QCOMPARE(m_menu->height(), int((names.size() * 30 + 56) * DpiUtil::factor()));
}

void TestHandUpMenu::firstTipShowsWhatCameBefore()
{
    // The tip stays off while the earlier news arrives, because "+s1" would otherwise show the
    // menu and use up its first show.
    LocalSetting::instance()->setHandupTip(false);
    for (const char *news : { "+s1", "-s1", "mic s2 0", "stage s2" })
        tell(QString::fromLatin1(news));
    QVERIFY(!m_menu->isVisible());
    LocalSetting::instance()->setHandupTip(true);

    // The hand that first shows the menu. The tip must name Bo, not Ann, whose hand went up and
    // down unseen, and must carry the mute and the stage place that Bo got earlier.
    hand(QStringLiteral("s2"), true);

    QVERIFY(m_menu->isVisible());
    QVERIFY(tip()->isVisible());
    QCOMPARE(m_menu->findChild<QLabel *>("l_name")->text(), QStringLiteral("@Bo"));
    QCOMPARE(tip()->findChild<DStateButton *>("btn_microphone")->state(), 0);
    QVERIFY(!tip()->findChild<QPushButton *>("btn_stage")->isEnabled());
    QCOMPARE(m_menu->size(), QSize(int(252 * DpiUtil::factor()), int(48 * DpiUtil::factor())));
}

void TestHandUpMenu::listFollowsRaisedHands_data()
{
    QTest::addColumn<QStringList>("before"); // hands up before the list opens
    QTest::addColumn<QStringList>("after"); // "+id" raises, "-id" lowers while it is open
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<bool>>("raised"); // the hand icon of each row

    QTest::newRow("opened on the hands up")
        << QStringList { "s2", "s1" } << QStringList() << QStringList { "Bo", "Ann" }
        << QVector<bool> { true, true };
    QTest::newRow("a new hand is appended")
        << QStringList { "s1" } << QStringList { "+s3" } << QStringList { "Ann", "Cy" }
        << QVector<bool> { true, true };
    QTest::newRow("a lowered hand keeps its row, greyed")
        << QStringList { "s1", "s2" } << QStringList { "-s1" } << QStringList { "Ann", "Bo" }
        << QVector<bool> { false, true };
    // The row left by "-s2" is used again, so the second "+s2" gives two names in all, not three.
    QTest::newRow("a hand raised twice is one row")
        << QStringList { "s1" } << QStringList { "+s2", "-s2", "+s2" }
        << QStringList { "Ann", "Bo" } << QVector<bool> { true, true };
    QTest::newRow("raised again after lowering is lit again")
        << QStringList { "s1" } << QStringList { "-s1", "+s1" } << QStringList { "Ann" }
        << QVector<bool> { true };
}

void TestHandUpMenu::listFollowsRaisedHands()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, names);
    QFETCH(QVector<bool>, raised);
    for (const QString &userId : before)
        hand(userId, true);

    m_menu->showList();
    // "-s1" becomes hand("s1", false): mid(1) drops the sign, and the sign decides between up and
    // down.
    for (const QString &step : after)
        hand(step.mid(1), step.startsWith('+'));

    QCOMPARE(rowNames(), names);
    for (int row = 0; row < raised.size(); ++row)
        QCOMPARE(cell(row, 0)->isEnabled(), raised.at(row));
    // Hands raised while the list is open go into the list and do not bring up the tip.
    QVERIFY(!tip()->isVisible());
    // Greyed rows count too: with Ann lowered and Bo raised the list keeps the height of two rows.
    QCOMPARE(m_menu->height(), int((names.size() * 30 + 56) * DpiUtil::factor()));
}

void TestHandUpMenu::tipShowsWhileTheListIsClosed_data()
{
    QTest::addColumn<bool>("tipOn");
    QTest::newRow("tip on") << true;
    QTest::newRow("tip off") << false;
}

void TestHandUpMenu::tipShowsWhileTheListIsClosed()
{
    QFETCH(bool, tipOn);
    LocalSetting::instance()->setHandupTip(tipOn);

    hand(QStringLiteral("s2"), true);

    QCOMPARE(m_menu->isVisible(), tipOn);
    // With the tip off the hand leaves the menu hidden, so there is no tip content to look at.
    if (!tipOn)
        return;
    QVERIFY(tip()->isVisible());
    QVERIFY(!m_menu->findChild<QWidget *>("frame")->isVisible());
    QCOMPARE(m_menu->findChild<QLabel *>("l_name")->text(), QStringLiteral("@Bo"));
    QCOMPARE(m_menu->findChild<QLabel *>("l_handuped")->text(), QStringLiteral("举手了"));
    QCOMPARE(m_menu->height(), int(48 * DpiUtil::factor()));
}

void TestHandUpMenu::tipHidesAfterThePointerLeaves()
{
    hand(QStringLiteral("s1"), true);
    QVERIFY(m_menu->isVisible());

    // While the pointer rests on the tip it stays, well past the 2 s.
    sendPointer(m_menu, QEvent::Enter);
    // Longer than the tip's 2 s delay, so a timer still running under the pointer would have
    // hidden the menu by now.
    QTest::qWait(2500);
    QVERIFY(m_menu->isVisible());

    sendPointer(m_menu, QEvent::Leave);
    // Leaving does not hide the tip at once; it starts the delay, and the next line polls for up
    // to 5 s until the menu is gone.
    QVERIFY(m_menu->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!m_menu->isVisible(), 5000);
}

void TestHandUpMenu::listStaysAfterThePointerLeaves()
{
    hand(QStringLiteral("s1"), true); // the tip starts the timer
    m_menu->showList();
    sendPointer(m_menu, QEvent::Enter);
    sendPointer(m_menu, QEvent::Leave);

    // A fixed wait is needed to show that nothing happens: a polling check would pass at once,
    // before the tip's timer could have closed the list.
    QTest::qWait(2500);
    QVERIFY(m_menu->isVisible());
    QVERIFY(table()->isVisible());
}

void TestHandUpMenu::microphoneButtonsAskRoomcore_data()
{
    QTest::addColumn<bool>("inTip");
    QTest::addColumn<int>("state");
    // Used twice: as the state the button shows after the click and as the state passed to
    // updateMicrophone. A click turns 1 into 0 and 0 into 1, while -1 stays -1 but is still sent.
    QTest::addColumn<int>("asked");

    QTest::newRow("row, speaking is muted") << false << 1 << 0;
    QTest::newRow("row, muted may speak") << false << 0 << 1;
    QTest::newRow("row, failed stays failed and is still asked") << false << -1 << -1;
    QTest::newRow("tip, speaking is muted") << true << 1 << 0;
    QTest::newRow("tip, muted may speak") << true << 0 << 1;
    QTest::newRow("tip, failed stays failed and is still asked") << true << -1 << -1;
}

void TestHandUpMenu::microphoneButtonsAskRoomcore()
{
    QFETCH(bool, inTip);
    QFETCH(int, state);
    QFETCH(int, asked);
    // The starting state arrives with the join message. Only s4 raises a hand, so in the list its
    // row is row 0.
    join(QStringLiteral("s4"), QStringLiteral("Di"), state);
    hand(QStringLiteral("s4"), true);
    if (!inTip)
        m_menu->showList();
    DStateButton *microphone
        = inTip ? tip()->findChild<DStateButton *>("btn_microphone") : rowMicrophone(0);
    QVERIFY(microphone->isVisible());
    QCOMPARE(microphone->state(), state);

    QTest::mouseClick(microphone, Qt::LeftButton);

    // The button shows the new state right after the click, with no device message from the
    // student in between. The stage button in a row behaves differently and waits for the room.
    QCOMPARE(microphone->state(), asked);
    const auto calls = RoomcoreTesting::calls(QStringLiteral("MemberManager"),
                                              QStringLiteral("updateMicrophone"));
    // Exactly one request per click, with the student's id first and the wanted state second.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, (QVariantList { QStringLiteral("s4"), asked }));
}

void TestHandUpMenu::stageButtonsAskForTheStage()
{
    QSignalSpy asked(m_menu, &HandUpMenu::sigSetUserStageUp);
    hand(QStringLiteral("s1"), true);
    auto *tipStage = m_menu->findChild<QPushButton *>("btn_stage");
    QVERIFY(tipStage->isEnabled());

    QTest::mouseClick(tipStage, Qt::LeftButton);
    // The tip's button disables itself on the click, before the room has said anything about the
    // stage.
    QVERIFY(!tipStage->isEnabled());
    // takeFirst() also removes the signal from the spy, so the next takeFirst() reads the signal
    // of the second click.
    QCOMPARE(asked.takeFirst(), (QVariantList { QStringLiteral("s1") }));

    hand(QStringLiteral("s2"), true);
    m_menu->showList();
    // s1's hand is still up, so Ann has row 0 and Bo, who raised second, has row 1.
    QTest::mouseClick(rowStage(1), Qt::LeftButton);
    QCOMPARE(asked.takeFirst(), (QVariantList { QStringLiteral("s2") }));
    // The stage is the room's word: the button waits for it.
    QVERIFY(rowStage(1)->isEnabled());
    const auto reports = RoomcoreTesting::reports();
    // Both the tip and the row button have been clicked by now, yet a single report is expected.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().event, QStringLiteral("上台点击"));
    QCOMPARE(reports.first().json,
             QStringLiteral("{\"button_name\":\"上台\",\"page_name\":\"快速举手\"}"));
}

void TestHandUpMenu::stageFollowsTheRoom()
{
    stageUp(QStringLiteral("s2"));
    hand(QStringLiteral("s1"), true);
    hand(QStringLiteral("s2"), true);
    m_menu->showList();
    QVERIFY(rowStage(0)->isEnabled());
    QVERIFY(!rowStage(1)->isEnabled()); // already on stage

    // s1 already has a row in the open list, so this checks the live update, while s2 above was on
    // stage before the list opened.
    stageUp(QStringLiteral("s1"));
    stageUp(QStringLiteral("s3")); // on stage, no hand, no row
    QVERIFY(!rowStage(0)->isEnabled());

    // A list naming a student without a row still frees the others in it.
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("stage"), QStringLiteral("down"),
                                       { { "userIds", QJsonArray { "s3", "s1", "s2" } } });
    // s3 comes first in the array, so a handler that stopped at an id without a row would leave
    // both of these buttons disabled.
    QVERIFY(rowStage(0)->isEnabled());
    QVERIFY(rowStage(1)->isEnabled());
}

void TestHandUpMenu::cupsAndMicrophonesFollowTheRoom()
{
    hand(QStringLiteral("s1"), true);
    hand(QStringLiteral("s2"), true);
    m_menu->showList();
    auto cups = [this](int row) {
        return cell(row, 2)->findChild<QLabel *>("trophy_num")->text();
    };
    QCOMPARE(cups(1), QStringLiteral("x0"));

    // Emits the signal itself instead of sending an award message, so this covers the menu's own
    // reaction to cupChanged. The label is read right after, without a turn of the event loop.
    emit AwardManager::instance()->cupChanged(QStringLiteral("s2"), 5);
    emit AwardManager::instance()->cupChanged(QStringLiteral("s9"), 7); // no row: nothing
    QCOMPARE(cups(0), QStringLiteral("x0"));
    QCOMPARE(cups(1), QStringLiteral("x5"));

    RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("member"),
                                       QStringLiteral("device"),
                                       { { "userId", "s2" }, { "microphone", 0 } });
    // Ann keeps the 1 from her join message: the device news changes just the row of the student
    // it names.
    QCOMPARE(rowMicrophone(0)->state(), 1);
    QCOMPARE(rowMicrophone(1)->state(), 0);
}

void TestHandUpMenu::screenShareColumns_data()
{
    QTest::addColumn<bool>("share");
    QTest::addColumn<QVector<int>>("widths");
    const double f = DpiUtil::factor();
    // Column widths are rounded up, unlike the heights, which are cut: at a factor of 1.25 a width
    // of 30 becomes 37.5 and then 38.
    const auto c = [](double v) {
        return int(std::ceil(v));
    };
    QTest::newRow("classroom") << false
                               << QVector<int> { c(30 * f), c(46 * f), c(70 * f), c(60 * f) };
    // In column 1 the added 46 is not scaled: at 1.25 it is 37.5 + 46 = 83.5, so 84. At a factor
    // of 1 the columns are 30, 76, 70, 30 against 30, 46, 70, 60, the same 206 in total.
    QTest::newRow("screen share") << true
                                  << QVector<int> { c(30 * f), c(30 * f + 46), c(70 * f),
                                                    c(30 * f) };
}

void TestHandUpMenu::screenShareColumns()
{
    QFETCH(bool, share);
    QFETCH(QVector<int>, widths);
    // The mode is set before the menu first shows, and the test polls until RoomStatusManager
    // reports it, so the columns are laid out with the mode in force.
    if (share) {
        RoomStatusManager::instance()->setScreenShareMode();
        QTRY_VERIFY(RoomStatusManager::instance()->isScreenShareMode());
    }
    hand(QStringLiteral("s1"), true);
    m_menu->showList();

    for (int column = 0; column < 4; ++column)
        QCOMPARE(table()->columnWidth(column), widths.at(column));
    // While sharing, the stage button is hidden and the microphone stays, which goes with the last
    // column being half as wide.
    QCOMPARE(rowStage(0)->isVisible(), !share);
    QVERIFY(rowMicrophone(0)->isVisible());
}

void TestHandUpMenu::closeButtonClosesTheList()
{
    // Attached before the click, since a spy records only what is emitted after it was made.
    QSignalSpy closed(m_menu, &HandUpMenu::sigClosed);
    m_menu->showList();

    QTest::mouseClick(m_menu->findChild<QPushButton *>("btn_close"), Qt::LeftButton);

    QVERIFY(!m_menu->isVisible());
    QCOMPARE(closed.count(), 1);
    // Closed, the next hand shows the tip again.
    hand(QStringLiteral("s1"), true);
    // Shows that closing really ended the list state: while the list counts as open, a raised hand
    // adds a row and the tip stays hidden.
    QVERIFY(tip()->isVisible());
}

// Supplies main() with the application object that widgets need. The test class is declared in
// this .cpp, so its moc code has to be included here, after the class, for Q_OBJECT to link.
QTEST_MAIN(TestHandUpMenu)
#include "tst_handupmenu.moc"
