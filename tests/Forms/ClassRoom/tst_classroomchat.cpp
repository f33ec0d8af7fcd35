// Chat from the classroom window, for each role and seat layout, by mouse and keyboard:
// the chat opens (the chat button, or the teacher's chat column when the seats are above
// the board), a message with an emoji typed there goes out once and shows once, and a
// message of another member shows.

#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Dialogs/ChatDialog/emojiitemwidget.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "roomcore/answersheetwire.h"
#include "classroomfixture.h"
#include "roomcore/chatmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ClassroomFixture;

namespace {

// The text the first item of the emoji menu is expected to type; chatBothWays() compares the sent
// message with it.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// The chat page the user sees once the chat is opened by mouse.
ChatDialog *openChat(QWidget *window)
{
    // The chat entry is tried first, and the chat column only when the window has no entry. With
    // neither, nothing is clicked, and the result is null unless a chat page is visible already.
    // The point is in the entry's own coordinates; without it the click would land on the centre.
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
        // A row without a content label adds an empty string, so the result has one element per
        // row and an unexpected row still breaks a comparison.
        result.append(label ? label->text() : QString());
    }
    return result;
}

QStringList sentTexts()
{
    QStringList texts;
    // One element per message sent, so a message that went out twice differs from the one-element
    // list a test expects.
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("chat")))
        texts.append(message.body.value(QStringLiteral("content")).toString());
    return texts;
}

// The toasts on screen with the text.
int toastsSaying(const QString &text)
{
    int shown = 0;
    // Toasts are looked for among the top-level widgets of the whole application, not among the
    // children of one window.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *toast = qobject_cast<TToast *>(widget);
        if (toast && toast->isVisible() && toast->text() == text)
            ++shown;
    }
    return shown;
}

// A student's class with her window open and her chat opened by mouse.
ClassRoomWidget *studentWindowWithChat(ChatDialog **page)
{
    // The page is written only once the window is exposed, so the caller sets it to null
    // beforehand and checks it afterwards. The caller also deletes the window.
    setUpRoom(0, false);
    UserManager::instance()->setTeacherId(QStringLiteral("t-9"));
    UserManager::instance()->setNickName(QStringLiteral("Me"));
    auto *window = new ClassRoomWidget;
    window->resize(1300, 760);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return window;
    *page = openChat(window);
    return window;
}

} // namespace

// Every test sets up its own room and window, since role, seat layout and order of events differ
// between them. The room is driven from two ends: mouse and key events on the window for the local
// user, and messages delivered in another member's name.
class TstClassroomChat : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test function, and so before any window is built.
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
        // A teacher's own id is also the room's teacher id (self-1); for a student the teacher is
        // somebody else, t-9.
        const QString teacher = role == 1 ? QString::fromLatin1(kSelf) : QStringLiteral("t-9");
        UserManager::instance()->setTeacherId(teacher);
        UserManager::instance()->setNickName(QStringLiteral("Me"));
        // Set before the window is constructed. shownWindow() cannot be used here, because it
        // resets the room and builds the window in one go.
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
        // The menu has to be on screen before one of its items can be clicked.
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu->findChildren<EmojiItemWidget *>().first(), Qt::LeftButton);
        auto *input = page->findChild<ChatInputEditor *>(QStringLiteral("input"));
        QTest::keyClicks(input, QStringLiteral(" good morning"));
        // The spy is in place before Return is pressed, so a copy that comes back during the key
        // press is counted too.
        QSignalSpy arrived(ChatManager::instance(), &ChatManager::messagesReceived);
        QTest::keyClick(input, Qt::Key_Return);
        const QString sent = kEmoji + QStringLiteral(" good morning");
        QCOMPARE(sentTexts(), QStringList { sent });
        QTRY_COMPARE(arrived.size(), 1); // the room's copy is back
        // Checked after the room's copy has arrived: a single entry shows that the sender's own
        // message is not listed a second time when it returns.
        QCOMPARE(contents(page), QStringList { sent });

        // The other side of the talk: a student writes to the teacher, the teacher t-9 to a
        // student.
        const QString peer = role == 1 ? QStringLiteral("s-2") : teacher;
        RoomcoreTesting::receiveFromMember(
            peer, QStringLiteral("chat"), QStringLiteral("message"),
            { { "nickName", "Peer" }, { "type", 0 }, { "content", "hello back" } });
        QCOMPARE(contents(page), (QStringList { sent, QStringLiteral("hello back") }));
        delete window.data();
    }

    // Typing past the limit in the student's floating chat: the characters beyond it are
    // left out, and she is told so, over her chat.
    void typingPastTheLimitIsTold()
    {
        ChatDialog *page = nullptr;
        QPointer<ClassRoomWidget> window = studentWindowWithChat(&page);
        QVERIFY2(page, "no chat to open");
        auto *input = page->findChild<ChatInputEditor *>(QStringLiteral("input"));
        // A text edit takes its mouse events on the viewport, so the click that gives it the focus
        // goes there.
        QTest::mouseClick(input->viewport(), Qt::LeftButton);
        // Built from the dialog's own translation and the editor's constant, so the comparison
        // still holds when the language or the limit changes.
        const QString notice = ChatDialog::tr("at most %1 characters, the rest was left out")
                                   .arg(ChatInputEditor::kMaxLength);
        // Exactly the limit must pass without a notice. The next three keys, "bcd", must leave the
        // text as it was, all "a", and put up a single toast rather than one per key.
        QTest::keyClicks(input, QString(ChatInputEditor::kMaxLength, QLatin1Char('a')));
        QCOMPARE(toastsSaying(notice), 0);
        QTest::keyClicks(input, QStringLiteral("bcd"));
        QCOMPARE(input->toPlainText(), QString(ChatInputEditor::kMaxLength, QLatin1Char('a')));
        QTRY_COMPARE(toastsSaying(notice), 1);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *toast = qobject_cast<TToast *>(widget);
            if (toast && toast->isVisible() && toast->text() == notice) {
                // A top-level widget's geometry is in screen coordinates, so the page is mapped to
                // them as well. Only the toast's centre is tested, which allows a toast wider than
                // the chat.
                const QRect chat(page->mapToGlobal(QPoint(0, 0)), page->size());
                QVERIFY2(chat.contains(toast->geometry().center()),
                         "the notice is not over the chat");
            }
        }
        delete window.data();
    }

    // A sheet arrives while the student's chat is open: her answer card is not under the
    // chat panel, and neither when she opens the chat while the card is up.
    void theAnswerCardStaysUncovered_data()
    {
        QTest::addColumn<bool>("chatFirst");
        QTest::newRow("the chat open as the sheet comes") << true;
        QTest::newRow("the chat opened over the card") << false;
    }

    void theAnswerCardStaysUncovered()
    {
        QFETCH(bool, chatFirst);
        setUpRoom(0, false);
        UserManager::instance()->setTeacherId(QStringLiteral("t-9"));
        QPointer<ClassRoomWidget> window = new ClassRoomWidget;
        window->resize(1300, 760);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Shared by both branches below, so the two cases differ in nothing but the order. The
        // sender is the teacher id set above.
        auto sendSheet = [] {
            AnswerSheetWire::Sheet sheet;
            sheet.sheetId = QStringLiteral("sheet-1");
            sheet.options = { "A", "B", "C", "D" };
            sheet.rightAnswers = { 1 };
            sheet.number = 1;
            RoomcoreTesting::receiveFromMember(QStringLiteral("t-9"), QStringLiteral("answersheet"),
                                               QStringLiteral("sheet"),
                                               AnswerSheetWire::sheetBody(sheet));
        };
        ChatDialog *page = nullptr;
        // With the chat first, the open panel has to end up clear of a card that comes later; with
        // the sheet first, the panel has to open clear of a card already up.
        if (chatFirst) {
            page = openChat(window);
            sendSheet();
        } else {
            sendSheet();
            page = openChat(window);
        }
        QVERIFY2(page, "no chat to open");
        auto *card = window->findChild<StudentAnserSheetWidget *>();
        QTRY_VERIFY(card->isVisible());
        // Handles the events still queued, such as moves and layouts, before positions are read; a
        // visible card need not be in its final place yet.
        QApplication::processEvents();
        // This relies on the panel being a window of its own. If the page sat inside the classroom
        // window, window() would return that one, which contains the card, and the check below
        // would fail.
        QWidget *panel = page->window();
        const QRect cardRect(card->mapToGlobal(QPoint(0, 0)), card->size());
        // Touching edges do not count as covering: a panel at x 0 with width 100 ends at pixel 99
        // and does not intersect a card that starts at 100.
        QVERIFY2(!panel->geometry().intersects(cardRect),
                 qPrintable(QStringLiteral("the chat panel at %1,%2 %3x%4 covers the card at "
                                           "%5,%6 %7x%8")
                                .arg(panel->x())
                                .arg(panel->y())
                                .arg(panel->width())
                                .arg(panel->height())
                                .arg(cardRect.x())
                                .arg(cardRect.y())
                                .arg(cardRect.width())
                                .arg(cardRect.height())));
        // The panel must avoid the card by its position; hiding it would satisfy the check above
        // as well.
        QVERIFY(panel->isVisible());
        delete window.data();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstClassroomChat)
#include "tst_classroomchat.moc"
