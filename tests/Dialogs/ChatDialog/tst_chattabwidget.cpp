// The chat panel and the floating chat button: which page each tab shows, the unread
// badges and which channel counts as unread, and a button that opens its panel on a click
// but never after a drag, and opens it beside itself inside the window and the screen.

#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/chatmanager.h"
#include "roomcore/roomcoretesting.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

using namespace ChatClass;

namespace {

// One body serves both channels: the type argument of fromBo() picks the channel, not a field in
// here.
const QJsonObject kHello { { "nickName", "Bo" }, { "type", 0 }, { "content", "hi" } };

// The sender is s2, while the tests that call this run as s1, so the text arrives as somebody
// else's and can count as unread.
void fromBo(const QString &type)
{
    RoomcoreTesting::receiveFromMember("s2", "chat", type, kHello);
}

// The index depends on the kind of panel: the question page is 2 where a roster page comes first
// and 1 in a floating panel. The panel must hold a stack of this name.
int page(const ChatTabWidget &panel)
{
    return panel.findChild<QStackedWidget *>("stackedWidget")->currentIndex();
}

void click(QWidget *root, const char *name)
{
    QTest::mouseClick(root->findChild<QPushButton *>(name), Qt::LeftButton);
}

} // namespace

class TstChatTabWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { enter(); }

    // With true as the second argument the panel has three pages, roster 0, chat 1 and question 2,
    // and starts on the roster. The last click goes back to page 0, so returning is checked as
    // well as leaving.
    void teacherEmbeddedPanelTabs()
    {
        ChatTabWidget panel(nullptr, true);
        panel.show();
        QCOMPARE(page(panel), 0);
        QCOMPARE(panel.findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("RosterWidget"));
        // This panel has no parent either, so it is the flag and not the missing parent that must
        // hide the close button.
        QVERIFY(!panel.findChild<QPushButton *>("btn_close")->isVisible());
        click(&panel, "btn_chat");
        QCOMPARE(page(panel), 1);
        click(&panel, "btn_question");
        QCOMPARE(page(panel), 2);
        click(&panel, "btn_roster");
        QCOMPARE(page(panel), 0);
    }

    // Without a roster page each index moves down by one: chat is 0 and question is 1. The checked
    // button and the shown page are compared separately, since one can change without the other.
    void floatingPanelTabs()
    {
        asStudent("s1", [] {
            ChatTabWidget panel(nullptr, false);
            panel.show();
            QVERIFY(!panel.findChild<QPushButton *>("btn_roster")->isVisible());
            QVERIFY(panel.findChild<QPushButton *>("btn_chat")->isChecked());
            QCOMPARE(page(panel), 0);
            click(&panel, "btn_question");
            QCOMPARE(page(panel), 1);
        });
    }

    // The order of the steps matters, as each count builds on the one before. The channel on show
    // stays at 0, the other one grows, and changing tabs swaps their parts.
    void shownChannelIsReadOthersCount()
    {
        asStudent("s1", [] {
            ChatTabWidget panel(nullptr, false);
            ChatManager *chat = ChatManager::instance();
            fromBo("message");
            fromBo("question");
            QCOMPARE(chat->unreadMessageCount(), 1); // hidden: both channels watched
            QCOMPARE(chat->unreadQuestionCount(), 1);
            panel.show(); // the chat tab is read and no longer counts
            QCOMPARE(chat->unreadMessageCount(), 0);
            QCOMPARE(chat->unreadQuestionCount(), 1);
            fromBo("message");
            QCOMPARE(chat->unreadMessageCount(), 0);
            click(&panel, "btn_question");
            QCOMPARE(chat->unreadQuestionCount(), 0);
            // The chat page has just been left, so the same message that added nothing a moment
            // ago now takes the count from 0 to 1.
            fromBo("message");
            QCOMPARE(chat->unreadMessageCount(), 1);
            click(&panel, "btn_question"); // the current tab: nothing happens
            click(&panel, "btn_close");
            QVERIFY(!panel.isVisible());
            // The question tab was the last one shown, but the panel is now hidden, so its channel
            // counts again and goes from 0 to 1.
            fromBo("question");
            QCOMPARE(chat->unreadQuestionCount(), 1);
        });
    }

    // Emits the manager's signals by hand, with no message received, to check just the way from a
    // count to its label. The question badge shows the number; the chat badge appears without
    // text.
    void badges()
    {
        ChatTabWidget panel(nullptr, true);
        // A child widget reports isVisible() as true only while its window is shown, so the panel
        // has to be up before the badges are checked.
        panel.show();
        auto *chatBadge = panel.findChild<QLabel *>("lab_chat_new");
        auto *questionBadge = panel.findChild<QLabel *>("lab_question_new");
        emit ChatManager::instance()->unreadQuestionCountChange(12);
        QVERIFY(questionBadge->isVisible());
        QCOMPARE(questionBadge->text(), QStringLiteral("12"));
        emit ChatManager::instance()->unreadQuestionCountChange(0);
        QVERIFY(!questionBadge->isVisible());
        emit ChatManager::instance()->unreadMessageCountChange(3);
        QVERIFY(chatBadge->isVisible());
        QVERIFY(chatBadge->text().isEmpty());
    }

    void buttonOpensOnAClickNotAfterADrag()
    {
        asStudent("s1", [] {
            QWidget room;
            room.resize(800, 600);
            auto *entry = new ChatEntry(&room);
            entry->move(700, 500);
            room.show();
            // Press, move and release make up the drag. The release is at the same local point as
            // the press, so only the move in between tells it from a click.
            QTest::mousePress(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QMouseEvent move(QEvent::MouseMove, QPoint(-3000, 9000),
                             entry->mapToGlobal(QPoint(-3000, 9000)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(entry, &move);
            QTest::mouseRelease(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QVERIFY(!entry->panel()->isVisible());
            // The far move is cut back to the room's edges: x from below zero to 0, and y to 600
            // less the button's height, which is 550 for a button 50 high.
            QCOMPARE(entry->pos(), QPoint(0, 600 - entry->height())); // kept inside

            // A plain click straight after the drag must open the panel, so the drag may leave no
            // state behind that blocks it.
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QVERIFY(entry->panel()->isVisible());
        });
    }

    // The panel is 325 x 600; the button 50 x 50; the screen 1920 x 1080 unless a row says.
    void panelOpensBesideItsButton_data()
    {
        // All rectangles are in screen coordinates: the button, the area the panel should stay in,
        // the screen, and the expected top-left corner of the panel.
        QTest::addColumn<QRect>("button");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1920, 1080);
        const QRect window(100, 100, 1208, 703);
        // The panel starts at the button's own corner when it fits: 200 + 325 = 525 and 150 + 600
        // = 750 stay within the window's 1308 and 803.
        QTest::newRow("room to the right and below")
            << QRect(200, 150, 50, 50) << window << screen << QPoint(200, 150);
        // 1238 + 325 would pass 1308, so the panel's right edge meets the button's: 1288 - 325 =
        // 963. Likewise the bottoms meet: 783 - 600 = 183.
        QTest::newRow("window's bottom-right corner: left of and above the button")
            << QRect(1238, 733, 50, 50) << window << screen << QPoint(963, 183);
        QTest::newRow("tall screen: not hanging below the window")
            << QRect(1238, 733, 50, 50) << window << QRect(0, 0, 2560, 1600) << QPoint(963, 183);
        // Lining up the bottoms gives 400 - 600 = -200, which is above the screen, so y becomes 0.
        // The screen wins over the window here.
        QTest::newRow("window lower than the panel: kept on the screen")
            << QRect(1238, 350, 50, 50) << QRect(100, 100, 1208, 300) << screen << QPoint(963, 0);
        QTest::newRow("window past the screen's right edge")
            << QRect(1850, 733, 50, 50) << QRect(800, 100, 1208, 703) << screen
            << QPoint(1575, 183);
        // The limits count from the screen's own corner: its right edge is 1920 + 1280 = 3200,
        // which 3100 + 325 passes, so x is 3150 - 325 = 2825.
        QTest::newRow("screen beside the primary one")
            << QRect(3100, 900, 50, 50) << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 1024)
            << QPoint(2825, 350);
        QTest::newRow("top-level button at the screen's bottom-right")
            << QRect(1840, 1000, 50, 50) << screen << screen << QPoint(1565, 450);
    }

    void panelOpensBesideItsButton()
    {
        QFETCH(QRect, button);
        QFETCH(QRect, area);
        QFETCH(QRect, screen);
        QFETCH(QPoint, at);
        // The position is worked out from the rectangles alone, so the rows can name screens that
        // the machine running the test does not have.
        QCOMPARE(ChatEntry::panelPosition(button, QSize(325, 600), area, screen), at);
    }

    // By mouse: a button in the bottom-right corner of a window narrower than the screen
    // opens the panel over the window, not past its right edge, and on the screen.
    void clickOpensThePanelOverTheWindow()
    {
        QWidget room;
        room.setGeometry(0, 0, 500, 600);
        auto *entry = new ChatEntry(&room);
        entry->move(430, 530);
        room.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room));
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        auto *panel = entry->findChild<ChatTabWidget *>();
        QTRY_VERIFY(panel->isVisible());
        // The window's place is read back after showing, because a window manager may put it
        // elsewhere than setGeometry() asked.
        const QRect window(room.mapToGlobal(QPoint(0, 0)), room.size());
        const QRect at = panel->geometry();
        QVERIFY2(
            at.left() >= window.left() && at.right() <= window.right(),
            qPrintable(QStringLiteral("panel from x %1 to %2").arg(at.left()).arg(at.right())));
        QVERIFY(room.screen()->availableGeometry().contains(at));
    }

    // The icon's mark is apart from the manager's counts: reading all messages there leaves it
    // set, and opening the panel through the button clears it.
    void iconKeepsNewMessagesUntilOpened()
    {
        asStudent("s1", [] {
            QWidget room;
            room.resize(800, 600);
            auto *entry = new ChatEntry(&room);
            auto *icon = entry->findChild<QLabel *>("btn_chat_icon");
            QVERIFY(!icon->property("unread").toBool());
            fromBo("message");
            QVERIFY(icon->property("unread").toBool());
            ChatManager::instance()->readAllMessage();
            QVERIFY(icon->property("unread").toBool());
            room.show();
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QVERIFY(!icon->property("unread").toBool());
        });
    }
};

QTEST_MAIN(TstChatTabWidget)
#include "tst_chattabwidget.moc"
