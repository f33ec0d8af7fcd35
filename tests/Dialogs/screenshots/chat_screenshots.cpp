// Renders the chat panel (the teacher's embedded one and a student's floating one), its
// menus, the picture viewer, the floating chat button and the region screenshot tool to
// PNG files named after the DPI factor of the run.
// Usage: chat_screenshots <output folder>

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "Dialogs/ChatDialog/imageviewer.h"
#include "Dialogs/ChatDialog/screenshotmenu.h"
#include "Forms/ScreenShot/controlwidget.h"
#include "Forms/ScreenShot/screenwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/chatmanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

namespace {

// The chat channel's page: the first chat page in the panel's stack (the question page
// follows it).
ChatDialog *chatPageOf(ChatTabWidget &panel)
{
    // Without a stack of that name the loop does not run and the result is null, as it is when no
    // page is a ChatDialog.
    auto *stack = panel.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    for (int i = 0; stack && i < stack->count(); ++i) {
        if (auto *page = qobject_cast<ChatDialog *>(stack->widget(i)))
            return page;
    }
    return nullptr;
}

// Keeps the event loop turning for at least ms milliseconds, so that timers, layouts and repaints
// are dealt with before a picture is taken.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents returns early when nothing is pending, so the clock and not the number of
    // passes decides the end. One pass may overrun it by about 20 ms or by one long event.
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Changes the one shared user, so it affects everything that asks UserManager afterwards. main
// passes role 1 for the teacher and 0 for the student, before it builds the panels meant for them.
void become(const QString &userId, const QString &nickName, int role)
{
    UserManager::instance()->setUserId(userId);
    UserManager::instance()->setNickName(nickName);
    UserManager::instance()->setRole(role);
}

// Feeds a chat message in as if another member had sent it, so it takes the receiving path and not
// the sending one. The last argument picks the kind: conversation() passes "question" for one
// message and leaves the default for the rest.
void say(const QString &userId, const QString &nickName, const QString &text,
         const QString &type = QStringLiteral("message"))
{
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("chat"), type,
        { { "nickName", nickName }, { "type", 0 }, { "content", text } });
}

// Paints a small landscape, saves it in the chat picture folder and returns its path. Each call
// writes the same sample.jpg again, so the chat echo and the picture viewer share one file.
QString picture()
{
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(0x6F, 0x9E, 0xD0));
    sky.setColorAt(1, QColor(0xF4, 0xD0, 0x8A));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x46, 0xC0, 0x70));
    painter.setPen(Qt::NoPen);
    // The centre lies below the picture's lower edge: with y 230 and a vertical radius of 90 the
    // ellipse starts at y 140 and is cut off at 200, which leaves a hill. The second one starts at
    // 160.
    painter.drawEllipse(QPoint(90, 230), 160, 90);
    painter.drawEllipse(QPoint(260, 240), 140, 80);
    // Finishes the painting before the image is saved, so that the painter no longer holds it.
    painter.end();
    const QString path = PathUtil::getClassAppDataChatImageDir() + QStringLiteral("sample.jpg");
    image.save(path, "jpg");
    return path;
}

// Plays a short class talk through the receiving path. A panel has to exist already to get these
// messages as they come, which is why main builds the teacher's panel first.
void conversation()
{
    say(QStringLiteral("t1"), QStringLiteral("王老师"),
        QStringLiteral("同学们好，今天我们复习分数的加法。"));
    // The four bytes are one UTF-8 character outside the basic plane, which QString holds as two
    // UTF-16 units, so the picture also covers such a character.
    say(QStringLiteral("s2"), QStringLiteral("李明"),
        QStringLiteral("老师好！") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    say(QStringLiteral("s3"), QStringLiteral("Ada"),
        QStringLiteral("练习题在这里 [url]https://example.org/fractions[/url] 吗？"));
    // The tags are part of the message text, so the picture shows what the page makes of markup
    // typed by a member.
    say(QStringLiteral("s2"), QStringLiteral("李明"), QStringLiteral("<b>1/2 + 1/3</b> = 5/6"));
    // The class is muted before the question arrives, so the question comes in with the mute
    // already on.
    emit ChatManager::instance()->mutedAll(true);
    say(QStringLiteral("s3"), QStringLiteral("Ada"), QStringLiteral("为什么分母要先通分？"),
        QStringLiteral("question"));
}

} // namespace

// Takes the pictures in a fixed order, because the parts share state: the teacher's identity comes
// first, then the student's, and teacherPanel is kept to be shown again under the screenshot tool.
// Panels are built before the signals and messages meant for them. A failure noted by the camera
// does not stop the run but turns the exit code to 1.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    become(QStringLiteral("t1"), QStringLiteral("王老师"), 1);
    // The results are not used: the two calls make sure that both managers are there before the
    // first message is received.
    MemberManagerBase::current();
    ChatManager::instance();
    ScreenshotCamera camera(*folder);

    // The teacher's embedded panel on the chat tab, with a local picture echo.
    ChatTabWidget teacherPanel(nullptr, true);
    // Keeps the panel's own width and scales a height of 600 by the DPI factor; at a factor of 1.5
    // it becomes 900. The cast drops any fraction.
    teacherPanel.resize(teacherPanel.width(), static_cast<int>(600 * DpiUtil::factor()));
    conversation();
    ZRChatMsg echo;
    echo.nickName = QStringLiteral("王老师");
    echo.role = 1;
    echo.type = ZRChatMsg::Image;
    echo.content = QStringLiteral("file:///") + picture();
    // Given straight to the chat page and not through ChatManager, so no other page receives the
    // picture.
    chatPageOf(teacherPanel)->onMessageReceived(echo);
    teacherPanel.show();
    teacherPanel.findChild<QPushButton *>(QStringLiteral("btn_chat"))->click();
    settle(300);
    camera.shootShown(&teacherPanel, QStringLiteral("ChatTabWidget_teacher"));
    teacherPanel.findChild<QPushButton *>(QStringLiteral("btn_question"))->click();
    settle(200);
    camera.shootShown(&teacherPanel, QStringLiteral("ChatTabWidget_teacher_questions"));
    teacherPanel.hide();

    ScreenShotMenu shotMenu(nullptr, false);
    camera.shoot(&shotMenu, QStringLiteral("ScreenShotMenu"));
    EmojiMenu emoji(nullptr);
    camera.shoot(&emoji, QStringLiteral("EmojiMenu"));

    ImageViewer viewer;
    viewer.showImage(picture());
    settle(200);
    camera.shootShown(&viewer, QStringLiteral("ImageViewer"));
    viewer.hide();

    // A student's floating panel, muted by the class switch, with unread questions.
    become(QStringLiteral("s1"), QStringLiteral("小红"), 0);
    ChatEntry entry(nullptr);
    camera.shoot(&entry, QStringLiteral("ChatEntry_new"));
    ChatTabWidget studentPanel(nullptr, false);
    // Emitted after studentPanel is built, since a signal reaches only the receivers connected at
    // that moment.
    emit ChatManager::instance()->unreadQuestionCountChange(3);
    chatPageOf(studentPanel)
        ->findChild<ChatInputEditor *>(QStringLiteral("input"))
        ->insertPlainText(QStringLiteral("我也想问一个问题"));
    studentPanel.show();
    settle(300);
    camera.shootShown(&studentPanel, QStringLiteral("ChatTabWidget_student"));
    studentPanel.hide();

    // The screenshot tool with a selection and its bar, over the teacher's panel.
    teacherPanel.move(60, 40);
    teacherPanel.show();
    settle(300);
    // Built while the panel is still on the screen, and the panel is hidden only afterwards. With
    // the two steps swapped, the panel would be gone before the tool exists.
    auto *tool = new ScreenWidget;
    teacherPanel.hide();
    tool->show();
    // Both points are in the tool's own coordinates and span 300 by 210 pixels. mapToGlobal gives
    // the screen position that a mouse event carries as well.
    const QPoint from(120, 90);
    const QPoint to(420, 300);
    QMouseEvent press(QEvent::MouseButtonPress, from, tool->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so press, move and release are handled in this order without a
    // real pointer.
    QApplication::sendEvent(tool, &press);
    // No button causes a move, hence NoButton, while the next argument says that the left one is
    // held. The release below is the reverse: the left button causes it and none stays down.
    QMouseEvent move(QEvent::MouseMove, to, tool->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tool, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, tool->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tool, &release);
    settle(300);
    QImage shot = tool->grab().toImage();
    {
        // The bar is a window of its own beside the selection: drawn in at its place.
        QWidget *bar = tool->findChild<ControlWidget *>();
        QPainter painter(&shot);
        // The bar's geometry is in screen coordinates, so the tool's origin is taken off: a bar at
        // (300, 310) with the origin at (100, 50) is drawn at (200, 260).
        painter.drawPixmap(bar->geometry().topLeft() - tool->origin(), bar->grab());
    }
    camera.save(shot, QStringLiteral("ScreenWidget"));
    tool->close();

    // A student's floating panel with a full page of messages, at the newest and scrolled
    // up to the middle.
    ChatTabWidget busyPanel(nullptr, false);
    QVector<ZRChatMsg> many;
    // Goes 40 messages beyond kMaxRows, so the batch holds more than that limit.
    for (int i = 0; i < ChatDialog::kMaxRows + 40; ++i) {
        ZRChatMsg msg;
        // Three senders take turns: i = 3 gives s2 with 李明, i = 4 gives s3 with "Ada 1", and i = 5
        // gives s4 with "Ada 2". Id and name both follow i % 3, so they stay matched.
        msg.userId = QStringLiteral("s%1").arg(2 + i % 3);
        msg.nickName = i % 3 == 0 ? QStringLiteral("李明") : QStringLiteral("Ada %1").arg(i % 3);
        msg.role = i % 11 == 0 ? ZRChatMsg::FromTeacher : ZRChatMsg::FromStudent;
        // The test for 7 comes first, so i = 28, which 4 divides too, gets the link. i = 8 gets
        // the long question and i = 9 the short text.
        if (i % 7 == 0)
            msg.content = QStringLiteral("看这里 [url]https://example.org/page/%1[/url]").arg(i);
        else if (i % 4 == 0)
            msg.content = QStringLiteral("第 %1 题：为什么分母要先通分？我算了两遍，答案都不一样，"
                                         "请老师再讲一遍好吗")
                              .arg(i);
        else
            msg.content = QStringLiteral("消息 %1").arg(i);
        many.append(msg);
    }
    // Sent as one batch and not message by message, once busyPanel is there to receive it.
    emit ChatManager::instance()->messagesReceived(many);
    busyPanel.show();
    settle(300);
    camera.shootShown(&busyPanel, QStringLiteral("ChatTabWidget_student_many"));
    QScrollBar *bar = chatPageOf(busyPanel)
                          ->findChild<QListWidget *>(QStringLiteral("msg_list"))
                          ->verticalScrollBar();
    // The maximum depends on the laid-out rows, so it is read only after the panel has been shown
    // and has settled.
    bar->setValue(bar->maximum() / 2);
    settle(200);
    camera.shootShown(&busyPanel, QStringLiteral("ChatTabWidget_student_many_scrolled"));
    busyPanel.hide();
    return camera.ok() ? 0 : 1;
}
