// Chat from the classroom window, for each role and seat layout, by mouse and keyboard:
// the chat opens (the chat button, or the teacher's chat column when the seats are above
// the board), a message with an emoji typed there goes out once and shows once, and a
// message of another member shows.

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Dialogs/ChatDialog/emojiitemwidget.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "app/Controls/dpiutil.h"
#include "classroomfixture.h"
#include "roomcore/chatmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ClassroomFixture;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// The chat page the user sees once the chat is opened by mouse.
ChatDialog *openChat(QWidget *window)
{
    if (auto *entry = window->findChild<ChatEntry *>()) {
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    } else if (auto *column = window->findChild<ChatTabWidget *>(QStringLiteral("chatTabWidget"))) {
        QTest::mouseClick(column->findChild<QPushButton *>(QStringLiteral("btn_chat")),
                          Qt::LeftButton);
    }
    // The chat tab is on screen: its page is the one shown (the question page lies under
    // it in the panel's stack).
    for (auto *page : window->findChildren<ChatDialog *>()) {
        if (page->isVisible())
            return page;
    }
    return nullptr;
}

QStringList contents(const ChatDialog *page)
{
    auto *list = page->findChild<QListWidget *>(QStringLiteral("msg_list"));
    QStringList result;
    for (int i = 0; i < list->count(); ++i) {
        auto *label
            = list->itemWidget(list->item(i))->findChild<QLabel *>(QStringLiteral("content"));
        result.append(label ? label->text() : QString());
    }
    return result;
}

QStringList sentTexts()
{
    QStringList texts;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("chat")))
        texts.append(message.body.value(QStringLiteral("content")).toString());
    return texts;
}

} // namespace

class TstClassroomChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiUtil::init(); }

    void chatBothWays_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("seatsBesideBoard");
        QTest::newRow("teacher, seats beside the board") << 1 << true;
        QTest::newRow("teacher, seats above the board") << 1 << false;
        QTest::newRow("student, seats beside the board") << 0 << true;
        QTest::newRow("student, seats above the board") << 0 << false;
    }

    void chatBothWays()
    {
        QFETCH(int, role);
        QFETCH(bool, seatsBesideBoard);
        setUpRoom(role, false);
        const QString teacher = role == 1 ? QString::fromLatin1(kSelf) : QStringLiteral("t-9");
        UserManager::instance()->setTeacherId(teacher);
        UserManager::instance()->setNickName(QStringLiteral("Me"));
        DataCenter::instance()->getClassroomModel()->seatsBesideBoard = seatsBesideBoard;
        QPointer<ClassRoomWidget> window = new ClassRoomWidget;
        window->resize(1300, 760);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        ChatDialog *page = openChat(window);
        QVERIFY2(page, "no chat to open");
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btn_emoji")),
                          Qt::LeftButton);
        auto *menu = page->findChild<EmojiMenu *>();
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu->findChildren<EmojiItemWidget *>().first(), Qt::LeftButton);
        auto *input = page->findChild<ChatInputEditor *>(QStringLiteral("input"));
        QTest::keyClicks(input, QStringLiteral(" good morning"));
        QSignalSpy arrived(ChatManager::instance(), &ChatManager::messagesReceived);
        QTest::keyClick(input, Qt::Key_Return);
        const QString sent = kEmoji + QStringLiteral(" good morning");
        QCOMPARE(sentTexts(), QStringList { sent });
        QTRY_COMPARE(arrived.size(), 1); // the room's copy is back
        QCOMPARE(contents(page), QStringList { sent });

        const QString peer = role == 1 ? QStringLiteral("s-2") : teacher;
        RoomcoreTesting::receiveFromMember(
            peer, QStringLiteral("chat"), QStringLiteral("message"),
            { { "nickName", "Peer" }, { "type", 0 }, { "content", "hello back" } });
        QCOMPARE(contents(page), (QStringList { sent, QStringLiteral("hello back") }));
        delete window.data();
    }
};

QTEST_MAIN(TstClassroomChat)
#include "tst_classroomchat.moc"
