// The teacher's own tile: hovering it shows the class-wide buttons (and, on stage, the
// step-down button) on the teacher's client only; each class-wide button asks Roomcore once,
// and an award for everyone rests its button until the awards have been shown.

#include "Forms/Seat/teacheruserwidget.h"

#include "Forms/Seat/teachercontrolwidget.h"
#include "Forms/Seat/usercontrolwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Serves as both the own id and the teacher's id, so the tile under test is the teacher's own.
const char kTeacher[] = "t-1001";

// Sends the event straight to the tile, so the result does not depend on where the mouse is.
// sendEvent returns after the tile has handled it, and callers can check the buttons on the next
// line.
void hover(QWidget &tile, bool enter)
{
    QEvent event(enter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(&tile, &event);
}

// Gives null for a name the tile does not have, and the callers use the result unchecked, so the
// names must match the object names in the tile.
QPushButton *classButton(TeacherUserWidget &tile, const char *name)
{
    return tile.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// The tests work on a single tile without a seat row. Roomcore keeps a journal of the calls and
// events it was asked for, and a test clears it just before the click it is about.
class TstTeacherUserWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        // Role 1 is the teacher's client, the usual case here; the hover test sets its own role
        // afterwards.
        UserManager::instance()->setRole(1);
        MemberManagerBase::current();
        UserManager::instance()->setUserId(QString::fromLatin1(kTeacher));
        UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
    }

    void hoverShowsTheClassButtons_data();
    void hoverShowsTheClassButtons();
    void classButtonAsksOnce_data();
    void classButtonAsksOnce();
    void awardForEveryoneRestsItsButton();
    void stepDownNamesTheTeacher();
};

// The class-wide buttons depend on the role alone, while the step-down button needs the teacher's
// role and the stage together. The four rows are all combinations of the two.
void TstTeacherUserWidget::hoverShowsTheClassButtons_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("onStage");
    QTest::addColumn<bool>("controls");
    QTest::addColumn<bool>("stepDown");
    QTest::newRow("teacher, seat") << 1 << false << true << false;
    QTest::newRow("teacher, stage") << 1 << true << true << true;
    QTest::newRow("student's client, seat") << 0 << false << false << false;
    QTest::newRow("student's client, stage") << 0 << true << false << false;
}

void TstTeacherUserWidget::hoverShowsTheClassButtons()
{
    QFETCH(int, role);
    QFETCH(bool, onStage);
    QFETCH(bool, controls);
    QFETCH(bool, stepDown);
    // Replaces the role set by init but leaves the own id as the teacher's, so the rows for a
    // student's client differ in the role alone.
    UserManager::instance()->setRole(role);
    TeacherUserWidget tile;
    tile.resize(300, 225);
    tile.setUserId(QString::fromLatin1(kTeacher));
    tile.setStage(onStage);
    tile.show();
    auto *classControls = tile.findChild<TeacherControlWidget *>();
    auto *down = classButton(tile, "btn_teacher_down");
    hover(tile, true);
    QCOMPARE(classControls->isVisible(), controls);
    QCOMPARE(down->isVisible(), stepDown);
    // The per-student buttons never show over the teacher's tile.
    QVERIFY(!tile.findChild<UserControlWidget *>()->isVisible());
    hover(tile, false);
    // Leaving hides both again in all rows, so no button stays behind on the tile once the mouse
    // has gone.
    QVERIFY(!classControls->isVisible());
    QVERIFY(!down->isVisible());
}

// The two microphone buttons share one operation and one event and differ in the argument, true to
// open and false to close. An empty event name means that the click must report no event at all.
void TstTeacherUserWidget::classButtonAsksOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("manager");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("event");
    QTest::newRow("every microphone opened")
        << "all_mic_open_btn"
        << "MemberManager"
        << "updateAllMicrophone" << QVariantList { true } << "LiveOpAllAudio";
    QTest::newRow("every microphone closed")
        << "all_mic_close_btn"
        << "MemberManager"
        << "updateAllMicrophone" << QVariantList { false } << "LiveOpAllAudio";
    QTest::newRow("a trophy for everyone") << "all_add_cup_btn"
                                           << "AwardManager"
                                           << "addAllUserCup" << QVariantList() << "LiveAllTrophy";
    QTest::newRow("everyone off the seats") << "all_go_out_btn"
                                            << "GoOnManager"
                                            << "setAllUserGoOut" << QVariantList() << QString();
}

void TstTeacherUserWidget::classButtonAsksOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, manager);
    QFETCH(QString, operation);
    QFETCH(QVariantList, args);
    QFETCH(QString, event);
    TeacherUserWidget tile;
    tile.resize(300, 225);
    tile.show();
    hover(tile, true);
    // Cleared after the hover, so that the lists below hold what the click caused and nothing from
    // setting up.
    RoomcoreTesting::clearJournal();
    // The everyone-off button is hidden: only a programmatic click reaches it.
    tile.findChild<QPushButton *>(name)->click();
    const auto calls = RoomcoreTesting::calls(manager, operation);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, args);
    // The whole list is compared, so an additional event fails the test as much as a missing one.
    QCOMPARE(RoomcoreTesting::eventNames(),
             event.isEmpty() ? QStringList() : QStringList { event });
}

void TstTeacherUserWidget::awardForEveryoneRestsItsButton()
{
    TeacherUserWidget tile;
    tile.resize(300, 225);
    tile.show();
    hover(tile, true);
    QPushButton *award = classButton(tile, "all_add_cup_btn");
    RoomcoreTesting::clearJournal();
    QTest::mouseClick(award, Qt::LeftButton);
    // The first click must have disabled the button before it returned, as no events are processed
    // between the two. The second then has no effect and the journal still shows one call.
    QTest::mouseClick(award, Qt::LeftButton);
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("AwardManager"), QStringLiteral("addAllUserCup"))
                 .size(),
             1);
    QVERIFY(!award->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(award->isEnabled(), 10000);
    QTest::mouseClick(award, Qt::LeftButton);
    // The journal was not cleared in between, so two calls are the one from before the rest and
    // the one after it.
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("AwardManager"), QStringLiteral("addAllUserCup"))
                 .size(),
             2);
}

void TstTeacherUserWidget::stepDownNamesTheTeacher()
{
    TeacherUserWidget tile;
    tile.resize(300, 225);
    tile.setUserId(QString::fromLatin1(kTeacher));
    // Both the stage and the hover are needed for the button to show, and the mouse click must
    // find it shown.
    tile.setStage(true);
    tile.show();
    hover(tile, true);
    QSignalSpy down(&tile, &UserWidget::sigDownStage);
    QTest::mouseClick(classButton(tile, "btn_teacher_down"), Qt::LeftButton);
    QCOMPARE(down.size(), 1);
    // The signal carries the id given to the tile with setUserId, which tells the receiver whom to
    // take off the stage.
    QCOMPARE(down.first().first().toString(), QString::fromLatin1(kTeacher));
}

QTEST_MAIN(TstTeacherUserWidget)
#include "tst_teacheruserwidget.moc"
