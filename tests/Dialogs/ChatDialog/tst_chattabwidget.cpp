// The chat panel and the floating chat button: which page each tab shows, the unread
// badges and which channel counts as unread, and a button that opens its panel on a click
// but never after a drag.

#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/chatmanager.h"
#include "roomcore/roomcoretesting.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace ChatClass;

namespace {

const QJsonObject kHello { { "nickName", "Bo" }, { "type", 0 }, { "content", "hi" } };

void fromBo(const QString &type)
{
    RoomcoreTesting::receiveFromMember("s2", "chat", type, kHello);
}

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

    void teacherEmbeddedPanelTabs()
    {
        ChatTabWidget panel(nullptr, true);
        panel.show();
        QCOMPARE(panel.currentTab(), 0);
        QCOMPARE(page(panel), 0);
        QVERIFY(!panel.findChild<QPushButton *>("btn_close")->isVisible());
        click(&panel, "btn_chat");
        QCOMPARE(page(panel), 1);
        click(&panel, "btn_question");
        QCOMPARE(page(panel), 2);
        click(&panel, "btn_roster");
        QCOMPARE(page(panel), 0);
    }

    void floatingPanelTabs()
    {
        asStudent("s1", [] {
            ChatTabWidget panel(nullptr, false);
            panel.show();
            QVERIFY(!panel.findChild<QPushButton *>("btn_roster")->isVisible());
            QCOMPARE(panel.currentTab(), 1);
            QCOMPARE(page(panel), 0);
            click(&panel, "btn_question");
            QCOMPARE(page(panel), 1);
        });
    }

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
            fromBo("message");
            QCOMPARE(chat->unreadMessageCount(), 1);
            click(&panel, "btn_question"); // the current tab: nothing happens
            click(&panel, "btn_close");
            QVERIFY(!panel.isVisible());
            fromBo("question");
            QCOMPARE(chat->unreadQuestionCount(), 1);
        });
    }

    void badges()
    {
        ChatTabWidget panel(nullptr, true);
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
            QTest::mousePress(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QMouseEvent move(QEvent::MouseMove, QPoint(-3000, 9000),
                             entry->mapToGlobal(QPoint(-3000, 9000)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(entry, &move);
            QTest::mouseRelease(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QVERIFY(!entry->panel()->isVisible());
            QCOMPARE(entry->pos(), QPoint(0, 600 - entry->height())); // kept inside

            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QVERIFY(entry->panel()->isVisible());
        });
    }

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
