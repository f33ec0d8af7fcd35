// The random picker: the reel's spin wraps and its stop puts the chosen name between two
// others wherever there are others, eliding a long one; the teacher's picker starts with
// the student buttons off, spins on a pick and stops on the student Roomcore chose among
// those online, switches that student's microphone, and marks a chosen student who leaves;
// a student's picker panel follows the teacher's through the room, to the same name.

#include "Dialogs/RandomSelectDialog/randomscrollwidget.h"
#include "Dialogs/RandomSelectDialog/randomselectwidget.h"
#include "Dialogs/RandomSelectDialog/studentselectdlg.h"

#include "roomcore/membermanager.h"
#include "roomcore/randomselectmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The teacher's id serves twice in classOf(), as the local user and as the room's teacher, which
// makes this client the teacher. The late-pick test uses it only as the teacher and as the sender
// of the messages.
const QString kTeacher = QStringLiteral("t1");
// Object names of the reel's three labels, in the order shown() reports them; index 1 is where a
// stop must leave the chosen name. The spelling has to match the widgets' object names exactly, as
// findChild() looks the labels up by these strings.
const char *const kPlaces[3] = { "scroll_lable", "scroll_lable1", "scroll_lable2" };

// findChild() searches the whole subtree, so the holder may be the bare reel, the picker or a
// student's panel. It has to contain the reel already, as callers use the returned label directly.
QLabel *place(QWidget *reelHolder, int index)
{
    return reelHolder->findChild<QLabel *>(QLatin1String(kPlaces[index]));
}

QStringList shown(QWidget *reelHolder)
{
    return { place(reelHolder, 0)->text(), place(reelHolder, 1)->text(),
             place(reelHolder, 2)->text() };
}

// The student is put in the roster first and then sends the join message that brings them online.
// The microphone value travels in the join body, so a test can choose the state the student
// arrives with.
void joins(const QString &id, const QString &name, int microphone = 1)
{
    RoomcoreTesting::listInRoster(id, name);
    RoomcoreTesting::receiveFromMember(id, QStringLiteral("member"), QStringLiteral("join"),
                                       { { "userId", id },
                                         { "nickname", name },
                                         { "role", 0 },
                                         { "camera", 1 },
                                         { "microphone", microphone } });
}

// The teacher's class with these students online.
void classOf(const QStringList &names)
{
    // Equal user and teacher ids with role 1 make this client the teacher. The ids given below
    // follow the position in the list: { "Ada", "Bob" } become s1 and s2, which the tests rely on
    // when they name an id. An empty list leaves the teacher alone in the room.
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    UserManager::instance()->setRole(1);
    MemberManager::instance()->syncMembers();
    for (int i = 0; i < names.size(); ++i)
        joins(QStringLiteral("s%1").arg(i + 1), names.at(i));
}

} // namespace

// Qt Test runs init() before and cleanup() after each data row, so each row has a fresh room and
// host widget. Tests of the reel or the panel build it on the stack under m_host; tests of the
// teacher's side go through openPicker().
class TestRandomPicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theSpinWrapsAtTheBottom_data();
    void theSpinWrapsAtTheBottom();
    void theStopSurroundsTheChosenName_data();
    void theStopSurroundsTheChosenName();
    void aLongNameIsElidedWhenStopped();
    void theHeaderIsLettered();
    void thePickerOpensIdle_data();
    void thePickerOpensIdle();
    void aPickStopsOnTheChosenOnlineStudent();
    void theMicrophoneButtonSwitchesTheChosenStudent_data();
    void theMicrophoneButtonSwitchesTheChosenStudent();
    void aChosenStudentWhoLeavesIsMarked();
    void aStudentsPanelFollowsTheTeachersPicker();
    void aPickHeardLateIsShownAtOnce();

private:
    // Works only after openPicker(), since the search starts at m_picker.
    QPushButton *button(const char *name) const
    {
        return m_picker->findChild<QPushButton *>(QLatin1String(name));
    }
    // The picker gets no parent, so m_host does not own it and cleanup() has to delete it.
    void openPicker()
    {
        m_picker = new RandomSelectWidget(nullptr);
        m_picker->startSelect();
    }

    std::unique_ptr<QWidget> m_host;
    // A QPointer because the picker can be destroyed by its own cancel button; it then reads null,
    // and the delete in cleanup() does nothing.
    QPointer<RandomSelectWidget> m_picker;
};

void TestRandomPicker::init()
{
    // The managers are singletons that outlive a test, so members, messages and journal entries
    // from the row before would otherwise still count in this one.
    RoomcoreTesting::resetRoom();
    m_host = std::make_unique<QWidget>();
    m_host->resize(300, 200);
}

void TestRandomPicker::cleanup()
{
    delete m_picker;
    m_host.reset();
}

void TestRandomPicker::theSpinWrapsAtTheBottom_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("top"); // the top label's place in the reel
    // The rows fit a move of 30 pixels a step: 0 after step 1, 0 + 6 * 30 = 180 after step 7, then
    // -30 instead of 210 at step 8, and 0 again at step 9.
    QTest::newRow("first step") << 1 << 0;
    QTest::newRow("at the bottom") << 7 << 180;
    QTest::newRow("wrapped") << 8 << -30;
    QTest::newRow("round again") << 9 << 0;
}

void TestRandomPicker::theSpinWrapsAtTheBottom()
{
    QFETCH(int, steps);
    QFETCH(int, top);
    classOf({ "Ada", "Bob", "Cy" });
    RandomScrollWidget reel(m_host.get());
    reel.loadStudents();
    reel.startScroll();
    // The steps are made by hand without returning to the event loop, so no timer can add a step
    // and the expected position is exact.
    for (int step = 0; step < steps; ++step)
        reel.scroll();
    QCOMPARE(place(&reel, 0)->y(), top);
    // The wrapped label took the next name on its way back to the top.
    if (top == -30)
        QVERIFY(!place(&reel, 0)->text().isEmpty());
}

void TestRandomPicker::theStopSurroundsTheChosenName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("spinSteps");
    QTest::newRow("one student") << QStringList { "Ada" } << 0;
    QTest::newRow("two students") << QStringList { "Ada", "Bob" } << 0;
    QTest::newRow("two, after a spin") << QStringList { "Ada", "Bob" } << 5;
    QTest::newRow("three students") << QStringList { "Ada", "Bob", "Cy" } << 3;
    // Eleven steps go past the wrap, which comes at step 8, so the stop is also tried after labels
    // have taken new names on the way round.
    QTest::newRow("five students") << QStringList { "Ada", "Bob", "Cy", "Dee", "Eve" } << 11;
}

void TestRandomPicker::theStopSurroundsTheChosenName()
{
    QFETCH(QStringList, names);
    QFETCH(int, spinSteps);
    classOf(names);
    RandomScrollWidget reel(m_host.get());
    reel.setFixedWidth(280);
    // One reel serves each student in turn, so from the second pass on it starts from whatever the
    // last stop left in the labels. The name is set before the spin begins, and the stop has to
    // bring it to the middle.
    for (const QString &chosen : names) {
        reel.loadStudents();
        reel.setSelectedName(chosen);
        reel.startScroll();
        for (int step = 0; step < spinSteps; ++step)
            reel.scroll();
        reel.stopScroll();
        const QStringList seen = shown(&reel);
        QCOMPARE(seen.at(1), chosen);
        // With a single student there is no other name to put beside the chosen one, so all three
        // places repeat it. With two, both neighbours must be the same other name: choosing Ada
        // gives Bob, Ada, Bob.
        if (names.size() == 1) {
            QCOMPARE(seen, (QStringList { chosen, chosen, chosen }));
        } else {
            QVERIFY2(seen.at(0) != chosen && seen.at(2) != chosen, qPrintable(seen.join(", ")));
            QVERIFY(names.contains(seen.at(0)) && names.contains(seen.at(2)));
        }
    }
}

void TestRandomPicker::aLongNameIsElidedWhenStopped()
{
    const QString longName = QStringLiteral("Bartholomew Maximilian Fitzgerald-Oppenheimer");
    classOf({ longName });
    RandomScrollWidget reel(m_host.get());
    reel.setFixedWidth(161);
    reel.loadStudents();
    reel.setSelectedName(longName);
    reel.startScroll();
    reel.stopScroll();
    const QString middle = place(&reel, 1)->text();
    // 0x2026 is the one-character ellipsis. Chopping that character must leave a beginning of the
    // full name, which shows that the cut was made at the end and not in the middle or at the
    // front.
    QVERIFY2(middle.endsWith(QChar(0x2026)), qPrintable(middle));
    QVERIFY(longName.startsWith(middle.chopped(1)));
}

void TestRandomPicker::theHeaderIsLettered()
{
    // The red pill over the reel tells the teacher that only students online are drawn: its
    // light marks right of the person are words, several rows tall, not a single stroke.
    openPicker();
    auto *header = m_picker->findChild<QLabel *>(QStringLiteral("label_2"));
    QVERIFY(header);
    const QImage pill = header->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(pill.size(), QSize(120, 21));
    int letteredRows = 0;
    for (int y = 0; y < pill.height(); ++y) {
        bool light = false;
        // The scan starts at x = 28 to pass over the person, and stops at the first light pixel
        // because a row counts once however many it holds. Green and blue tell letters from
        // background: white (255, 255, 255) passes, pure red (255, 0, 0) does not.
        for (int x = 28; x < pill.width() && !light; ++x) {
            const QColor colour = pill.pixelColor(x, y);
            light = colour.alpha() > 200 && colour.green() > 150 && colour.blue() > 150;
        }
        letteredRows += light ? 1 : 0;
    }
    QVERIFY2(letteredRows >= 7, qPrintable(QString::number(letteredRows)));
}

void TestRandomPicker::thePickerOpensIdle_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("idle");
    QTest::addColumn<bool>("canPick");
    // The idle reel shows the first name, a question mark and the last name. Three students give
    // Ada, ?, Cy, so the lower place takes the end of the list and not the second name; one
    // student fills both places.
    QTest::newRow("nobody") << QStringList {} << QStringList { "", "No student in ClassRoom", "" }
                            << false;
    QTest::newRow("one") << QStringList { "Ada" } << QStringList { "Ada", "?", "Ada" } << true;
    QTest::newRow("two") << QStringList { "Ada", "Bob" } << QStringList { "Ada", "?", "Bob" }
                         << true;
    QTest::newRow("three") << QStringList { "Ada", "Bob", "Cy" } << QStringList { "Ada", "?", "Cy" }
                           << true;
}

void TestRandomPicker::thePickerOpensIdle()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, idle);
    QFETCH(bool, canPick);
    classOf(names);
    openPicker();
    QCOMPARE(shown(m_picker), idle);
    QCOMPARE(button("select_btn")->isEnabled(), canPick);
    QVERIFY(!button("upstage_btn")->isEnabled());
    QVERIFY(!button("mic_btn")->isEnabled());
    // Opening must announce itself to the room exactly once, even when there is nobody to pick.
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("randomselect"), QStringLiteral("open")),
             1);
}

void TestRandomPicker::aPickStopsOnTheChosenOnlineStudent()
{
    classOf({ "Ada", "Bob" });
    // Bob goes offline before the picker opens, which leaves s1 as the only possible choice. That
    // makes the random pick predictable, so exact names and ids can be checked below.
    RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("member"),
                                       QStringLiteral("leave"), { { "userId", "s2" } });
    openPicker();
    QTest::mouseClick(button("select_btn"), Qt::LeftButton);
    // While the reel spins all three buttons are off, so no second pick can start and nobody can
    // be acted on before the name is shown.
    QVERIFY(!button("select_btn")->isEnabled());
    QVERIFY(!button("upstage_btn")->isEnabled());
    QVERIFY(!button("mic_btn")->isEnabled());
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("randomselect"), QStringLiteral("pick")),
             1);

    // The microphone button coming on is the sign that the spin has ended. The wait allows three
    // spin times, so a slow machine does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(button("mic_btn")->isEnabled(), RandomSelectManager::kSpinMs * 3);
    QCOMPARE(shown(m_picker), (QStringList { "Ada", "Ada", "Ada" }));
    QVERIFY(button("select_btn")->isEnabled());
    QVERIFY(button("upstage_btn")->isEnabled());
    QStringList actions;
    // Each journal entry is flattened to "number id", so one comparison checks the count, the
    // order and the student of the teacher actions together.
    for (const RoomJournal::Entry &call : RoomcoreTesting::calls(
             QStringLiteral("ActionTracting"), QStringLiteral("sendTeacherAction")))
        actions
            << QStringLiteral("%1 %2").arg(call.args.at(0).toInt()).arg(call.args.at(1).toString());
    QCOMPARE(actions, (QStringList { "2 s1", "3 s1" }));
    QCOMPARE(RoomcoreTesting::reports().size(), 1);
}

void TestRandomPicker::theMicrophoneButtonSwitchesTheChosenStudent_data()
{
    QTest::addColumn<int>("microphone");
    QTest::addColumn<int>("asked");
    // The second value is what the click must ask for, the opposite of the state the student
    // joined with: 1 asks for 0, and 0 asks for 1.
    QTest::newRow("on: muted") << 1 << 0;
    QTest::newRow("muted: on") << 0 << 1;
}

void TestRandomPicker::theMicrophoneButtonSwitchesTheChosenStudent()
{
    QFETCH(int, microphone);
    QFETCH(int, asked);
    // The class is opened empty because classOf() joins students with the default microphone; s1
    // is then added with the state of the row.
    classOf({});
    joins(QStringLiteral("s1"), QStringLiteral("Ada"), microphone);
    openPicker();
    QTest::mouseClick(button("select_btn"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(button("mic_btn")->isEnabled(), RandomSelectManager::kSpinMs * 3);
    // Cleared after the pick has finished, so that the single call counted below can only come
    // from the button.
    RoomcoreTesting::clearJournal();
    QTest::mouseClick(button("mic_btn"), Qt::LeftButton);
    const QVector<RoomJournal::Entry> calls = RoomcoreTesting::calls(
        QStringLiteral("MemberManager"), QStringLiteral("updateMicrophone"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, (QVariantList { QStringLiteral("s1"), asked }));
}

void TestRandomPicker::aChosenStudentWhoLeavesIsMarked()
{
    classOf({ "Ada" });
    openPicker();
    // The test makes this connection itself, and it must stand before s1 leaves. With the picker
    // as receiver, Qt drops the connection when the picker is destroyed.
    connect(MemberManager::instance(), &MemberManagerBase::memberRemove, m_picker.data(),
            &RandomSelectWidget::onUserRemove);
    QTest::mouseClick(button("select_btn"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(button("mic_btn")->isEnabled(), RandomSelectManager::kSpinMs * 3);
    RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("member"),
                                       QStringLiteral("leave"), { { "userId", "s1" } });
    QCOMPARE(place(m_picker, 1)->text(), QStringLiteral("student is outline"));
    QVERIFY(!button("mic_btn")->isEnabled());
    QVERIFY(!button("upstage_btn")->isEnabled());
}

void TestRandomPicker::aStudentsPanelFollowsTheTeachersPicker()
{
    // In the one-process room every member is this client: the panel hears the teacher's
    // picker as a student's client does, through the room.
    classOf({ "Ada", "Bob", "Cy" });
    // The panel is built before the picker opens, so that it is there to hear the open message.
    StudentSelectDlg panel(m_host.get());
    openPicker();
    QTRY_VERIFY(panel.isVisible());
    QCOMPARE(shown(&panel).at(1), QStringLiteral("?"));

    QTest::mouseClick(button("select_btn"), Qt::LeftButton);
    // The choice is already made at the click, before the reel stops. Reading it here gives the
    // name that both reels must reach, whichever of the three students it is.
    const QString chosen = RandomSelectManager::instance()->getSelectedUserName();
    QTRY_VERIFY_WITH_TIMEOUT(button("mic_btn")->isEnabled(), RandomSelectManager::kSpinMs * 3);
    QTRY_COMPARE(shown(&panel).at(1), chosen);
    QCOMPARE(shown(m_picker).at(1), chosen);

    QTest::mouseClick(button("cancel_btn"), Qt::LeftButton);
    QTRY_VERIFY(!panel.isVisible());
    // Cancelling destroys the picker as well as hiding the panel; the QPointer turning null is the
    // proof.
    QTRY_VERIFY(!m_picker);
}

void TestRandomPicker::aPickHeardLateIsShownAtOnce()
{
    // A student who comes after the teacher picked finds the pick in the room's state.
    RoomcoreTesting::setServerTime(1700000000000);
    UserManager::instance()->setUserId(QStringLiteral("s9"));
    UserManager::instance()->setTeacherId(kTeacher);
    UserManager::instance()->setRole(0);
    StudentSelectDlg panel(m_host.get());
    SyncMessage pick;
    pick.senderId = kTeacher;
    pick.topic = QStringLiteral("randomselect");
    pick.type = QStringLiteral("open");
    pick.timeMs = 1700000000000 - 60000;
    SyncChannel::instance()->receive(pick);
    QVERIFY(panel.isVisible());
    pick.type = QStringLiteral("pick");
    // Only the type and body change; sender, topic and time stay those of the open message. No s1
    // has joined here, so the name shown has to come from the body.
    pick.body = { { "userId", "s1" }, { "name", "Ada" } };
    SyncChannel::instance()->receive(pick);
    // Compared at once, with no wait for a spin: a pick this old has to be on the reel as soon as
    // the message is received.
    QCOMPARE(shown(&panel), (QStringList { "Ada", "Ada", "Ada" }));
}

// QTEST_MAIN supplies main(). The .moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file, where moc's output is not compiled on its own.
QTEST_MAIN(TestRandomPicker)
#include "tst_randompicker.moc"
