// The teacher's roster tab over the loopback room: which students it lists and in which
// order (1, 20 and 200 of them), who leaves and comes back, the name filter, the sorts by
// trophies and hand-ups, what each row button asks of Roomcore (once), the microphone's
// echo, and the chat mute from the context menu.

#include "rosterclass.h"

#include "BaseWidgets/dstatebutton.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Forms/ClassRoom/RosterWidget/rosterwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/awardmanager.h"
#include "roomcore/chatmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/stagemanager.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace RosterClass;

namespace {

// Table column indexes passed to count(); they have to follow the order in which the tab lays out
// its cells, or the sort and hand-up checks read another number.
enum Column { TrophyColumn = 2, HandupCountColumn = 3 };

// Looks the table up by its object name, so renaming it in the form gives null here, and the
// callers use the result without a check.
QTableWidget *table(const RosterWidget &tab)
{
    return tab.findChild<QTableWidget *>(QStringLiteral("list"));
}

// Keeps the order of the numbers given, because the result is compared with the rows from top to
// bottom: { 2, 3, 1 } means student 1 is expected last.
QStringList studentNames(const QList<int> &numbers)
{
    QStringList result;
    for (int number : numbers)
        result << studentName(number);
    return result;
}

void giveCups(int number, int cups)
{
    // Each trophy counts from the total the room last confirmed.
    for (int i = 0; i < cups; ++i) {
        AwardManager::instance()->addUserCup(studentId(number), false);
        RoomcoreTesting::settleSync();
    }
}

// Each "up" is followed by a "down", so the hand ends lowered and the next "up" is a new raise:
// three passes give a count of 3, and zero passes send nothing.
void raiseHand(int number, int times)
{
    for (int i = 0; i < times; ++i) {
        RoomcoreTesting::receiveFromMember(studentId(number), QStringLiteral("handup"),
                                           QStringLiteral("up"));
        RoomcoreTesting::receiveFromMember(studentId(number), QStringLiteral("handup"),
                                           QStringLiteral("down"));
    }
}

// Sends a right click at a point given in the table viewport's coordinates and returns the menu it
// opened, or null. Any QMenu under the tab is found, including one left from an earlier call, so a
// check that no menu opens has to come before one that opens it.
QMenu *openMenuAt(RosterWidget &tab, const QPoint &inViewport)
{
    QWidget *viewport = table(tab)->viewport();
    const QPoint global = viewport->mapToGlobal(inViewport);
    // The pointer goes to the same spot as the event, so a handler gets the same place from
    // QCursor::pos() as from the event itself.
    QCursor::setPos(global);
    QContextMenuEvent event(QContextMenuEvent::Mouse, tab.mapFromGlobal(global), global);
    QApplication::sendEvent(&tab, &event);
    return tab.findChild<QMenu *>();
}

// WCAG contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance, from 0 for black to 1 for white. The channels are made linear first,
    // since the weights apply to light and not to the stored sRGB values.
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21, the largest ratio; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text of a label on a picture: the background is the commonest colour of the label's
// area, the text the colour farthest from it (the core of a glyph).
double textContrast(const QImage &picture, const QRect &area)
{
    // Counts each colour in the area. The area is in the picture's own pixels and must lie inside
    // it; QRect's bottom() and right() are the last row and column, hence the <= in both loops.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    QRgb background = 0;
    // Below any real count, so the first colour looked at is taken. On a tie the winner depends on
    // the hash's order.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starts at the ratio of a colour with itself, so an area of one flat colour, where no text
    // was painted, returns 1 and fails the 4.5 limit. Antialiased edge pixels are blends with the
    // background and so lose to the core of a glyph.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(background)));
    return best;
}

} // namespace

// The tests drive the tab from two sides, by messages and calls that change the room and by clicks
// on its widgets, then read the result from the table or from the journal of calls made to
// Roomcore. Qt Test runs a test once for each row its _data slot adds.
class TstRosterWidget : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so DpiUtil is set up before any widget is
    // made.
    void initTestCase() { DpiUtil::init(); }

    void listsEveryStudentOnlineFirst_data()
    {
        QTest::addColumn<int>("students");
        QTest::addColumn<QList<int>>("joining");
        QTest::addColumn<bool>("builtBeforeRoomInfo");
        QTest::newRow("one student, away") << 1 << QList<int>() << false;
        QTest::newRow("one student, here") << 1 << QList<int> { 1 } << false;
        QTest::newRow("twenty, three come in reverse") << 20 << QList<int> { 20, 7, 3 } << false;
        // The chat panel is made before Roomcore reads the room information: the students
        // who have not come are listed once it has.
        QTest::newRow("twenty, tab made first") << 20 << QList<int> { 5 } << true;
        QList<int> many;
        // Gives 200, 191, 182 and so on down to 2, which is 23 students. They come in falling
        // order, so a tab that sorted the present ones by number would fail.
        for (int number = 200; number > 0; number -= 9)
            many << number;
        QTest::newRow("two hundred, some come") << 200 << many << false;
    }

    void listsEveryStudentOnlineFirst()
    {
        QFETCH(int, students);
        QFETCH(QList<int>, joining);
        QFETCH(bool, builtBeforeRoomInfo);
        // Held by pointer because the tab is made either before the class is entered or after it,
        // depending on the data row.
        std::unique_ptr<RosterWidget> tab;
        if (builtBeforeRoomInfo) {
            RoomcoreTesting::resetRoom();
            tab = std::make_unique<RosterWidget>();
            QCOMPARE(table(*tab)->rowCount(), 0);
        }
        enter(students);
        if (!tab)
            tab = std::make_unique<RosterWidget>();
        // The teacher's own join never makes a row.
        join(QStringLiteral("t1"));
        for (int number : joining)
            join(studentId(number));

        // Those who came are first, in the order they came, then the rest by number: for 20, 7, 3
        // of twenty the rows are 20, 7, 3, 1, 2, 4 and so on.
        QList<int> expected = joining;
        for (int number = 1; number <= students; ++number) {
            if (!joining.contains(number))
                expected << number;
        }
        QCOMPARE(names(table(*tab)), studentNames(expected));
        // The tab is never shown in this test, so isVisible() would be false in any case;
        // isHidden() tells only whether the header itself was hidden.
        QCOMPARE(tab->findChild<QWidget *>(QStringLiteral("headerWidget"))->isHidden(), false);
    }

    // The column heads of the tab as the teacher's chat panel shows it: readable (at least
    // 4.5:1 against the panel, measured on the painted tab).
    void headerIsReadableOnThePanel()
    {
        enter(3);
        join(studentId(1));
        ChatTabWidget panel(nullptr, true);
        panel.resize(panel.width(), 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *tab = panel.findChild<RosterWidget *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->isVisible());
        // RGB32 has no transparency, so equal colours have equal pixel values when textContrast()
        // counts them.
        const QImage picture = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const char *name :
             { "label_nickname", "label_trophy", "label_handup", "label_operate" }) {
            auto *label = tab->findChild<QLabel *>(QLatin1String(name));
            QVERIFY2(label && label->isVisible(), name);
            // Widget positions are in logical pixels and the grabbed picture in device pixels. At
            // a ratio of 2, a label at (10, 20) sized 60 x 16 covers (20, 40) sized 120 x 32.
            const QRect area(label->mapTo(&panel, QPoint(0, 0)) * picture.devicePixelRatio(),
                             label->size() * picture.devicePixelRatio());
            const double ratio = textContrast(picture, area);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(ratio)));
        }
    }

    void aStudentWhoLeavesComesBackGreyedBelowTheOthers()
    {
        enter(3);
        RosterWidget tab;
        join(studentId(1));
        join(studentId(2));
        QCOMPARE(names(table(tab)), studentNames({ 1, 2, 3 }));
        // The row goes at once, which the plain comparison below relies on, and returns a little
        // later, which is why the one after it retries. On return it stands even below student 3,
        // who never joined.
        leave(studentId(1));
        QCOMPARE(names(table(tab)), studentNames({ 2, 3 }));
        QTRY_COMPARE(names(table(tab)), studentNames({ 2, 3, 1 }));
        DStateButton *stage = button(table(tab), studentId(1), "kStageName");
        // State -1 marks a student who is away; after the rejoin below, the same button reads 0.
        QCOMPARE(stage->state(), -1);
        QVERIFY(!stage->isEnabled());
        QCOMPARE(button(table(tab), studentId(1), "kMicName")->state(), -1);
        QCOMPARE(button(table(tab), studentId(1), "kAddCupName")->state(), -1);
        // Back in class: above the one who never came.
        join(studentId(1));
        QCOMPARE(names(table(tab)), studentNames({ 2, 1, 3 }));
        QCOMPARE(button(table(tab), studentId(1), "kStageName")->state(), 0);
    }

    void nameFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // QStringList::sort() goes by character code, so capitals come before lower case and
        // "adam" ends up after "Bo".
        const QStringList all { "Ada", "Bo", "adam" }; // sorted
        QTest::newRow("empty shows all") << QString() << all;
        QTest::newRow("start of a name") << "Ad" << QStringList { "Ada" };
        QTest::newRow("lower case finds only lower case") << "ada" << QStringList { "adam" };
        QTest::newRow("capitals hide lower case") << "ADA" << QStringList();
        QTest::newRow("inside a name") << "o" << QStringList { "Bo" };
    }

    void nameFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        enter(0);
        for (const char *name : { "Ada", "adam", "Bo" })
            RoomcoreTesting::listInRoster(QString::fromLatin1(name).toLower(), name);
        // The names are read into the member list before the tab is built; nobody joins in this
        // test, so the rows come from the list alone.
        MemberManager::instance()->syncMembers();
        RosterWidget tab;
        // The checks on the clear button use isVisible(), which is true only when the tab around
        // it is shown as well.
        tab.show();
        auto *search = tab.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        auto *clear = tab.findChild<QPushButton *>(QStringLiteral("btn_clear"));
        QTest::keyClicks(search, text);
        QStringList got = shownNames(table(tab));
        // Takes the row order out of the comparison; this test is about which names are shown, not
        // where.
        got.sort();
        QCOMPARE(got, shown);
        QCOMPARE(clear->isVisible(), !text.isEmpty());
        if (!text.isEmpty()) {
            QTest::mouseClick(clear, Qt::LeftButton);
            QCOMPARE(search->text(), QString());
            QCOMPARE(shownNames(table(tab)).size(), 3);
            QVERIFY(!clear->isVisible());
        }
    }

    void headerSorts_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<bool>("byTrophies");
        QTest::newRow("trophies") << "trophy"
                                  << "lab_sort_t" << true;
        QTest::newRow("hand-ups") << "handup"
                                  << "lab_sort_h" << false;
    }

    void headerSorts()
    {
        QFETCH(QString, header);
        QFETCH(QString, arrow);
        QFETCH(bool, byTrophies);
        enter(5);
        RosterWidget tab;
        tab.show();
        for (int number = 1; number <= 5; ++number)
            join(studentId(number));
        // Counts 2, 0, 3, 0, 1: the two students without any keep their order.
        const int counts[] = { 2, 0, 3, 0, 1 };
        for (int number = 1; number <= 5; ++number) {
            if (byTrophies)
                giveCups(number, counts[number - 1]);
            else
                raiseHand(number, counts[number - 1]);
        }
        const int column = byTrophies ? TrophyColumn : HandupCountColumn;
        // Makes sure the counts have reached the table before the sorts are tried, so a failure
        // below points to the sorting.
        QCOMPARE(count(table(tab), studentId(3), column), 3);

        auto *cell = tab.findChild<QWidget *>(header);
        auto *sortArrow = tab.findChild<QLabel *>(arrow);
        QTest::mouseClick(cell, Qt::LeftButton);
        // The first click sorts upwards: counts 0, 0, 1, 2, 3 belong to students 2, 4, 5, 1, 3.
        QCOMPARE(names(table(tab)), studentNames({ 2, 4, 5, 1, 3 }));
        QCOMPARE(sortArrow->property("style").toString(), QStringLiteral("down"));
        QTest::mouseClick(cell, Qt::LeftButton);
        // The second click sorts downwards, but is not the first order reversed: students 2 and 4
        // tie at 0 and stay in that order, where a plain reversal would put 4 before 2.
        QCOMPARE(names(table(tab)), studentNames({ 3, 1, 5, 2, 4 }));
        QCOMPARE(sortArrow->property("style").toString(), QStringLiteral("up"));

        // A count that changes leaves the rows where they are; a row built now is sorted in.
        if (byTrophies)
            giveCups(4, 5);
        else
            raiseHand(4, 5);
        QCOMPARE(names(table(tab)), studentNames({ 3, 1, 5, 2, 4 }));
        // Leaving makes the tab build the row anew. Student 4 now has a count of 5 and goes to the
        // top, though away: the chosen sort outranks the rule that those present come first.
        leave(studentId(4));
        QTRY_COMPARE(names(table(tab)), studentNames({ 4, 3, 1, 5, 2 }));
    }

    void rowButtonsAskRoomcoreOnce_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("onStage");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("report");
        const QString id = studentId(1);
        QTest::newRow("trophy") << "kAddCupName" << false << "AwardManager"
                                << "addUserCup" << QVariantList { id, true } << "发奖杯点击";
        // One press of the microphone makes two different calls, so it has two rows here, this one
        // and the toast below, each counting its own operation.
        QTest::newRow("microphone off")
            << "kMicName" << false << "MemberManager"
            << "updateMicrophone" << QVariantList { id, 0 } << "麦克风点击";
        QTest::newRow("microphone toast")
            << "kMicName" << false << "MemberManager"
            << "notifyStuShowMicToast" << QVariantList { id, 0 } << "麦克风点击";
        QTest::newRow("stage down") << "kStageName" << true << "StageManager"
                                    << "userStageDown" << QVariantList { id } << "上台点击";
        // Empty arguments mean that the full list is not compared; the test still checks that the
        // first argument is the student's id.
        QTest::newRow("stage up") << "kStageName" << false << "StageManager"
                                  << "userStageUp" << QVariantList() << "上台点击";
    }

    void rowButtonsAskRoomcoreOnce()
    {
        QFETCH(QString, buttonName);
        QFETCH(bool, onStage);
        QFETCH(QString, className);
        QFETCH(QString, operation);
        QFETCH(QVariantList, args);
        QFETCH(QString, report);
        enter(2);
        RosterWidget tab;
        tab.show();
        const QString id = studentId(1);
        // Joins with the microphone on, so that the press asks for 0 as the data rows expect.
        join(id, { { "microphone", 1 } });
        join(studentId(2));
        // The stage button asks for the opposite of the present state, so the "stage down" row
        // needs the student on stage first.
        if (onStage) {
            StageManager::instance()->userStageUp(id, QRect(0, 0, 200, 150), 0);
            RoomcoreTesting::settleSync();
        }
        // Has to come after the set-up, whose own stage call would otherwise be counted with the
        // button's.
        RoomcoreTesting::clearJournal();
        RoomcoreTesting::clearReports();
        DStateButton *pressed = button(table(tab), id, qPrintable(buttonName));
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);

        const auto calls = RoomcoreTesting::calls(className, operation);
        QCOMPARE(calls.size(), 1);
        if (!args.isEmpty())
            QCOMPARE(calls.first().args, args);
        QCOMPARE(calls.first().args.first().toString(), id);
        const auto reports = RoomcoreTesting::reports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().event, report);
        QVERIFY(reports.first().json.contains(QStringLiteral("花名册右侧")));
    }

    void buttonsOfAStudentWhoIsAwayAskNothing_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("trophy") << "kAddCupName";
        QTest::newRow("microphone") << "kMicName";
        QTest::newRow("stage") << "kStageName";
    }

    // The student is listed but never joins. The whole journal must stay empty, not just one
    // operation, so enter() must not leave entries in it either.
    void buttonsOfAStudentWhoIsAwayAskNothing()
    {
        QFETCH(QString, buttonName);
        enter(1);
        RosterWidget tab;
        tab.show();
        DStateButton *pressed = button(table(tab), studentId(1), qPrintable(buttonName));
        pressed->setEnabled(true); // the stage button is disabled: try it anyway
        pressed->click();
        QCOMPARE(RoomJournal::instance()->entries().size(), 0);
        QCOMPARE(RoomcoreTesting::reports().size(), 0);
    }

    void microphoneFollowsTheRoom()
    {
        enter(1);
        RosterWidget tab;
        const QString id = studentId(1);
        join(id, { { "microphone", 1 } });
        // The pointer is used to the end of the test, which holds only while changes to the
        // microphone update this button in place and do not rebuild the row.
        DStateButton *microphone = button(table(tab), id, "kMicName");
        QCOMPARE(microphone->state(), 1);
        QTest::mouseClick(microphone, Qt::LeftButton);
        QCOMPARE(microphone->state(), 0); // at once
        RoomcoreTesting::settleSync();
        QCOMPARE(microphone->state(), 0); // the echo confirms it
        QCOMPARE(microphone->toolTip(), QStringLiteral("mic disable"));
        // Emitted straight from MemberManager, to give the row values other than the 0 and 1 that
        // the click switches between.
        emit MemberManager::instance()->micChanged(id, -1);
        QCOMPARE(microphone->state(), -1);
        emit MemberManager::instance()->micChanged(id, 7); // above 0: heard
        QCOMPARE(microphone->state(), 1);
    }

    void handsAndStageFollowTheRoom()
    {
        enter(1);
        RosterWidget tab;
        const QString id = studentId(1);
        join(id);
        // Row 0 is this student's only because the class has a single one.
        auto *indicator = table(tab)->cellWidget(0, 0)->findChild<QWidget *>("kHandupName");
        RoomcoreTesting::receiveFromMember(id, QStringLiteral("handup"), QStringLiteral("up"));
        // The hand's picture is set through the style sheet, so the icon's name in it is what
        // tells whether the hand is up.
        QVERIFY(indicator->styleSheet().contains(QStringLiteral("ic_handup_on")));
        QCOMPARE(count(table(tab), id, HandupCountColumn), 1);
        RoomcoreTesting::receiveFromMember(id, QStringLiteral("handup"), QStringLiteral("down"));
        QVERIFY(indicator->styleSheet().contains(QStringLiteral("ic_handup_off")));
        // Stage calls take effect through the room's sync and need settleSync() before each check;
        // the hand messages above are delivered directly and do not.
        StageManager::instance()->userStageUp(id, QRect(0, 0, 200, 150), 0);
        RoomcoreTesting::settleSync();
        QCOMPARE(button(table(tab), id, "kStageName")->state(), 1);
        StageManager::instance()->userStageDown(id);
        RoomcoreTesting::settleSync();
        QCOMPARE(button(table(tab), id, "kStageName")->state(), 0);
    }

    void nameColourFollowsTheClassWindow_data() { nameColourRows(); }

    void nameColourFollowsTheClassWindow()
    {
        enter(1);
        RosterWidget tab;
        tab.show();
        checkNameColour(table(tab));
    }

    void contextMenuMutesTheStudentsChat_data()
    {
        QTest::addColumn<bool>("mutedBefore");
        QTest::addColumn<QString>("operation");
        QTest::newRow("mute") << false << "muteStudent";
        QTest::newRow("unmute") << true << "unmuteStudent";
    }

    void contextMenuMutesTheStudentsChat()
    {
        QFETCH(bool, mutedBefore);
        QFETCH(QString, operation);
        enter(2);
        RosterWidget tab;
        tab.show();
        // The menu helper converts between widget and screen positions, so the window has to be in
        // place first.
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        join(studentId(2));
        // Mutes through ChatManager beforehand, so that the menu offers the way back; clearing the
        // journal leaves only what the menu asks.
        if (mutedBefore) {
            ChatManager::instance()->muteStudent(studentId(2));
            RoomcoreTesting::settleSync();
            RoomcoreTesting::clearJournal();
        }
        // Below the last row: no menu.
        QVERIFY(!openMenuAt(tab, QPoint(10, table(tab)->viewport()->height() - 2)));
        QMenu *menu = openMenuAt(tab, QPoint(10, 5)); // the first row: the one who came
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().first()->trigger();
        const auto calls = RoomcoreTesting::calls(QStringLiteral("ChatManager"), operation);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args.first().toString(), studentId(2));
    }
};

// The class is declared in a .cpp file, so the moc file has to be included after it; without that
// include its Q_OBJECT members are undefined when linking.
QTEST_MAIN(TstRosterWidget)
#include "tst_rosterwidget.moc"
