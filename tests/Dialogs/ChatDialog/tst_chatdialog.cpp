// Chat pages of two members over the loopback room: text, emoji and pictures arrive with
// the sender's name and colour; markup and script links show as text; a picture naming a
// local file from another member is refused; unread counts follow watching; muting stops
// sending; an upload result is sent only by the page that asked for it.
// One process plays both members, so the page that receives stays hidden (a hidden page
// shows every message, whoever the local user is at that moment).

#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/chatitemview.h"
#include "Dialogs/ChatDialog/chatuploads.h"
#include "Dialogs/ChatDialog/emojiitemwidget.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/ttoast.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "http/localhttpserver.h"
#include "roomcore/chatmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/isynctransport.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/uploader.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ChatClass;

namespace {

// The file a row's picture opens: a click on the picture asks for it (empty: for none).
// The viewer the page opens for it is closed again.
QString openedFile(ChatItemView *view)
{
    // The spy must exist before the click, since it records only signals emitted after it is
    // connected. The click is delivered synchronously, so the count can be read without waiting.
    QSignalSpy open(view, &ChatItemView::sigOpenImage);
    QTest::mouseClick(view->findChild<QLabel *>(QStringLiteral("content")), Qt::LeftButton);
    delete WindowsManager::findWidget(WindowName::ImageViewer);
    return open.isEmpty() ? QString() : open.first().first().toString();
}

// Both constants hold the whole markup of a name line, so one comparison checks the name and its
// colour together.
const QString kStudentName = QStringLiteral("<font color=#80FFFFFF>Ada</font>");
const QString kTeacherName = QStringLiteral("<font color=#EF9035>Teacher</font>");

// Encodes a picture in memory for the server to hand out. Its 64 by 48 size is what
// pictureTravelsThroughTheUpload() compares at the end, because JPEG keeps the size but not the
// exact pixel values.
QByteArray jpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.save(&buffer, "jpg");
    return bytes;
}

// The cast gives null when the row's widget is not a ChatItemView, so callers must name a row that
// holds a message.
ChatItemView *viewAt(const ChatDialog *page, int row)
{
    auto *list = page->findChild<QListWidget *>(QStringLiteral("msg_list"));
    return qobject_cast<ChatItemView *>(list->itemWidget(list->item(row)));
}

// Needs at least one row: on an empty page the index would be -1.
ChatItemView *lastView(const ChatDialog *page)
{
    return viewAt(page, rows(page) - 1);
}

// Counts the sent chat messages whose type is 1, the type used for pictures here. A body without a
// type reads as 0 and is not counted. The journal keeps growing during a test, so callers compare
// running totals.
int sentPictures()
{
    int count = 0;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("chat")))
        count += message.body.value(QStringLiteral("type")).toInt() == 1 ? 1 : 0;
    return count;
}

// A network that keeps what this member sends until the test lets it arrive, or loses it.
class HeldTransport : public ISyncTransport
{
public:
    // Only queues the frame: the room hears nothing until deliverHeld() is called.
    void send(const QByteArray &frame) override { m_held.append(frame); }
    void deliverHeld()
    {
        // Works on a copy and empties the queue first, so a frame sent in reaction to a delivery
        // cannot disturb the loop. Such a frame waits for the next deliverHeld().
        const QList<QByteArray> frames = m_held;
        m_held.clear();
        for (const QByteArray &frame : frames)
            deliver(frame);
    }
    void loseHeld() { m_held.clear(); }

private:
    QList<QByteArray> m_held;
};

} // namespace

// Qt Test calls init() before and cleanup() after each test and each data row, so no page, row or
// served answer carries over from one to the next. A slot ending in _data fills the table for the
// test of the same name.
class TstChatDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }

    void init()
    {
        enter();
        m_server = std::make_unique<LocalHttpServer>();
        QVERIFY(m_server->start());
        // Points the client's requests at the local server, so that uploads get the answers a test
        // sets with serve().
        DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
        m_teacherPage = std::make_unique<ChatDialog>(nullptr, false, false);
        // The page is constructed inside asStudent() because the local user at that moment decides
        // what it offers: mutingStopsSending() finds the mute switch on the teacher's page only.
        asStudent("s1",
                  [this] { m_studentPage = std::make_unique<ChatDialog>(nullptr, false, false); });
        // Each test starts with the student's page on screen and the teacher's hidden. Tests that
        // type as the teacher swap the two first.
        m_studentPage->show();
    }

    void cleanup()
    {
        // The pages go before the server, so no page outlives the server its requests go to.
        m_studentPage.reset();
        m_teacherPage.reset();
        m_server.reset();
    }

    void textAndEmojiArriveWithNameAndColour()
    {
        asStudent("s1", [this] {
            QTest::mouseClick(m_studentPage->findChild<QPushButton *>("btn_emoji"), Qt::LeftButton);
            auto *emoji = m_studentPage->findChild<EmojiMenu *>();
            QVERIFY(emoji);
            auto *input = m_studentPage->findChild<ChatInputEditor *>("input");
            input->insertPlainText("hi ");
            // The first cell's emoji must match the UTF-8 bytes in the expected text below. It is
            // inserted at the cursor, after "hi ".
            QTest::mouseClick(emoji->findChildren<EmojiItemWidget *>().first(), Qt::LeftButton);
            QTest::keyClick(input, Qt::Key_Return);
            QVERIFY(input->toPlainText().isEmpty());
        });
        const QString sent = QStringLiteral("hi ") + QString::fromUtf8("\xF0\x9F\x98\x80");
        QCOMPARE(contents(m_studentPage.get()), QStringList { sent }); // the echo, at once
        QCOMPARE(names(m_studentPage.get()), QStringList { kStudentName });
        // The copy for the other page comes through the event loop, so this check retries, while
        // the sender's own row above is expected at once.
        QTRY_COMPARE(contents(m_teacherPage.get()), QStringList { sent });
        QCOMPARE(names(m_teacherPage.get()), QStringList { kStudentName });

        m_studentPage->hide();
        m_teacherPage->show();
        // The student's page already holds the earlier message, so only the growth by one row is
        // checked.
        const int before = rows(m_studentPage.get());
        type(m_teacherPage.get(), "welcome");
        QCOMPARE(names(m_teacherPage.get()).last(), kTeacherName);
        QTRY_COMPARE(rows(m_studentPage.get()), before + 1);
        QCOMPARE(contents(m_studentPage.get()).last(), QStringLiteral("welcome"));
        QCOMPARE(names(m_studentPage.get()).last(), kTeacherName);
    }

    // One row per message sent, whether the page is still on screen when the room sends
    // its copy back or not.
    void ownMessageShowsOnce_data()
    {
        QTest::addColumn<bool>("hideBeforeItComesBack");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("seen") << false << QStringList { "hello" };
        QTest::newRow("hidden before it comes back") << true << QStringList { "hello" };
        QTest::newRow("same text twice") << false << QStringList { "ok", "ok" };
    }

    void ownMessageShowsOnce()
    {
        QFETCH(bool, hideBeforeItComesBack);
        QFETCH(QStringList, typed);
        m_studentPage->hide();
        m_teacherPage->show();
        // Counts what the room hands back. Without waiting for it, the final check could pass
        // before a second row for the same message had a chance to appear.
        QSignalSpy arrived(ChatManager::instance(), &ChatManager::messagesReceived);
        for (const QString &text : typed)
            type(m_teacherPage.get(), text);
        if (hideBeforeItComesBack)
            m_teacherPage->hide();
        QTRY_COMPARE(arrived.size(), typed.size());
        // The comparison covers the whole list, so "ok" typed twice must give exactly two rows:
        // neither four, with the copies added, nor one, with equal texts merged.
        QCOMPARE(contents(m_teacherPage.get()), typed);
    }

    // Sent by the same user from elsewhere (another page of this client, another device):
    // this page has not shown it yet.
    void ownMessageSentElsewhereIsShown()
    {
        m_studentPage->hide();
        m_teacherPage->show();
        // The sender is t1, the local user's own id, but this page never sent the message, so it
        // must not be taken for the copy of an own one.
        RoomcoreTesting::receiveFromMember(
            "t1", "chat", "message",
            { { "nickName", "Teacher" }, { "type", 0 }, { "content", "from elsewhere" } });
        QCOMPARE(contents(m_teacherPage.get()), QStringList { "from elsewhere" });
    }

    // The page knows its own messages by the number each was sent with, not by their text:
    // an own copy that is lost or late does not hide the same words sent from elsewhere
    // (another device of the same user), nor shows twice.  Steps: "send" types "ok" into
    // the page, "lose" and "deliver" are what the network does with what the page sent,
    // "elsewhere" is "ok" from the same user's other device.
    void ownCopyIsKnownByItsNumber_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The number of rows on the teacher's page after the step at the same position in the
        // first column.
        QTest::addColumn<QList<int>>("rowsAfterEach");
        // Each send shows its row at once, giving 1 and then 2. The two copies delivered together
        // add nothing.
        QTest::newRow("two sent quickly, both come back")
            << QStringList { "send", "send", "deliver" } << QList<int> { 1, 2, 2 };
        // Matching by text would take the message from elsewhere for the lost copy and leave 1 row
        // instead of 2.
        QTest::newRow("lost, then the same from elsewhere")
            << QStringList { "send", "lose", "elsewhere" } << QList<int> { 1, 1, 2 };
        // The message from elsewhere adds the second row. The late copy must still be known as the
        // page's own, so the count stays at 2.
        QTest::newRow("the same from elsewhere before the late copy")
            << QStringList { "send", "elsewhere", "deliver" } << QList<int> { 1, 2, 2 };
        // Row by row: the first send gives 1, losing it changes nothing, the second send gives 2,
        // its copy adds none, and the message from elsewhere gives 3. The number of the lost
        // message is still open at that point and must not swallow it.
        QTest::newRow("first of two lost, then the same from elsewhere")
            << QStringList { "send", "lose", "send", "deliver", "elsewhere" }
            << QList<int> { 1, 1, 2, 2, 3 };
    }

    void ownCopyIsKnownByItsNumber()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, rowsAfterEach);
        auto transport = std::make_unique<HeldTransport>();
        // The plain pointer is taken before the move, which empties the unique_ptr. The room owns
        // the transport from then on, and the test only steers it.
        HeldTransport *network = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        m_studentPage->hide();
        m_teacherPage->show();
        QList<int> counted;
        for (const QString &step : steps) {
            if (step == QLatin1String("send"))
                type(m_teacherPage.get(), "ok");
            else if (step == QLatin1String("lose"))
                network->loseHeld();
            else if (step == QLatin1String("deliver"))
                network->deliverHeld();
            else
                RoomcoreTesting::receiveFromMember(
                    "t1", "chat", "message",
                    { { "nickName", "Teacher" }, { "type", 0 }, { "content", "ok" } });
            // Lets queued deliveries reach the page before its rows are counted for this step.
            QCoreApplication::processEvents();
            counted.append(rows(m_teacherPage.get()));
        }
        QCOMPARE(counted, rowsAfterEach);
    }

    // Picked from the emoji menu by mouse, the emoji goes into the input and the typing goes
    // on there.
    void typingGoesOnAfterAnEmoji()
    {
        m_studentPage->hide();
        m_teacherPage->show();
        m_teacherPage->activateWindow();
        // Qt reports a focus widget only for an active window, so the focus checks below need the
        // activation to have happened.
        QVERIFY(QTest::qWaitForWindowActive(m_teacherPage.get()));
        QTest::mouseClick(m_teacherPage->findChild<QPushButton *>("btn_emoji"), Qt::LeftButton);
        auto *menu = m_teacherPage->findChild<EmojiMenu *>();
        QTRY_VERIFY(menu->isVisible());
        EmojiItemWidget *lastCell = menu->findChildren<EmojiItemWidget *>().last();
        // Picking an emoji also closes the menu, which the next check waits for.
        QTest::mouseClick(lastCell, Qt::LeftButton);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(QApplication::focusWidget());
        // The keys go to whatever widget has the focus, not to the input by name. If the focus had
        // stayed on the button or in the menu, "ok" would be missing from the input.
        QTest::keyClicks(QApplication::focusWidget(), "ok");
        auto *input = m_teacherPage->findChild<ChatInputEditor *>("input");
        QCOMPARE(input->toPlainText(), lastCell->text() + QStringLiteral("ok"));
    }

    // 500 characters typed: the first 200 stay and go out as one message, and the user is
    // told once that the rest was left out.
    void typingPastTheLimitIsTold()
    {
        m_studentPage->hide();
        m_teacherPage->show();
        auto *input = m_teacherPage->findChild<ChatInputEditor *>("input");
        QString typed;
        // Numbered words make each stretch of the text different, so keeping the wrong 200
        // characters would show. Ten words of 6 characters and twenty of 7 make 60 + 140 = 200, so
        // the limit falls just after "word29 ".
        for (int i = 0; typed.size() < 500; ++i)
            typed += QStringLiteral("word%1 ").arg(i);
        typed.truncate(500);
        // The keys arrive one at a time, so 300 of them come after the input is full.
        QTest::keyClicks(input, typed);
        QCOMPARE(input->toPlainText(), typed.left(ChatInputEditor::kMaxLength));
        QStringList notices;
        // Toasts are looked up among the top-level windows. Exactly one may exist, although many
        // keys were refused.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *toast = qobject_cast<TToast *>(widget))
                notices.append(toast->text());
        }
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QStringLiteral("200")), qPrintable(notices.first()));
        QTest::keyClick(input, Qt::Key_Return);
        // The kept text ends in a space, and the message must carry it too: nothing is trimmed on
        // sending.
        QCOMPARE(contents(m_teacherPage.get()), QStringList { typed.left(200) });
    }

    void markupAndScriptLinksShowAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "<b>bold</b><img src=x>";
        // Uses the same [url] wrapper as webLinkBecomesALink(), but the javascript scheme must
        // leave the whole text as typed, wrapper included.
        QTest::newRow("script link") << "[url]javascript:alert(1)[/url]";
    }

    void markupAndScriptLinksShowAsText()
    {
        QFETCH(QString, text);
        asStudent("s1", [&] { type(m_studentPage.get(), text); });
        QTRY_COMPARE(rows(m_teacherPage.get()), 1);
        // The page has exactly one row here, so the first label named "content" is that row's.
        auto *label = m_teacherPage->findChild<QLabel *>("content");
        QCOMPARE(label->text(), text);
        // The text alone would not prove it: a label that guesses its format could hold the same
        // string and still render the tags.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void webLinkBecomesALink()
    {
        asStudent("s1", [this] { type(m_studentPage.get(), "[url]https://x.org/[/url]"); });
        QTRY_COMPARE(rows(m_teacherPage.get()), 1);
        auto *label = m_teacherPage->findChild<QLabel *>("content");
        // Only this case switches the label to rich text, with the address placed in an href.
        // Texts without an accepted link stay plain.
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->text().contains("href=\"https://x.org/\""));
    }

    void localFilePictureFromAnotherMemberIsRefused()
    {
        RoomcoreTesting::receiveFromMember(
            "s2", "chat", "message",
            { { "nickName", "Bo" }, { "type", 1 }, { "content", "file:///etc/passwd" } });
        // The accepted text shows that the page does receive from s2. The picture came first, so
        // it would have a row above "ok" if it had been let in.
        RoomcoreTesting::receiveFromMember(
            "s2", "chat", "message", { { "nickName", "Bo" }, { "type", 0 }, { "content", "ok" } });
        QCOMPARE(contents(m_teacherPage.get()), QStringList { "ok" });
    }

    void pictureTravelsThroughTheUpload()
    {
        // The picture's address on the local server: the upload's answer names it, and the
        // receiving page then fetches it from there.
        const QString stored = m_server->url("/files/p1.jpg");
        m_server->serve("/api/upload/image",
                        QByteArray("{\"code\":200,\"data\":{\"url\":\"") + stored.toUtf8()
                            + "\"}}");
        m_server->serve("/files/p1.jpg", jpeg());
        asStudent("s1", [this] {
            auto *input = m_studentPage->findChild<ChatInputEditor *>("input");
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::green);
            // The editor keeps the picture as a file in the chat image folder, and the sender's
            // row shows and opens that file rather than the uploaded address.
            QVERIFY(input->insertImage(QUrl("image"), image));
            input->insertPlainText("look");
            QTest::keyClick(input, Qt::Key_Return);
            // The picture's echo first, then the text; both at once.
            QCOMPARE(contents(m_studentPage.get()), (QStringList { "picture", "look" }));
            auto *echo = viewAt(m_studentPage.get(), 0);
            QVERIFY(openedFile(echo).startsWith(PathUtil::getClassAppDataChatImageDir()));
            // Shown from the kept file at once: green, not the placeholder.
            const QImage shown = echo->findChild<QLabel *>(QStringLiteral("content"))
                                     ->pixmap(Qt::ReturnByValue)
                                     .toImage();
            QVERIFY(!shown.isNull());
            const QRgb middle = shown.pixel(shown.rect().center());
            // Bounds are used instead of exact green (0, 255, 0), which leaves room for small
            // colour changes from encoding and scaling.
            QVERIFY2(qGreen(middle) > 200 && qRed(middle) < 60, "the placeholder is shown");
            QTRY_COMPARE(sentPictures(), 1); // sent once its upload answered
            // Delivered while this process still speaks as the student: after the switch
            // back, the student's own page would take them for another member's.
            QTRY_COMPARE(rows(m_teacherPage.get()), 2);
        });
        // A failed check inside the lambda returns from the lambda only, so the rows are checked
        // again here before they are read.
        QTRY_COMPARE(rows(m_teacherPage.get()), 2);
        // The order differs from the sender's page: the text goes out at once, while the picture
        // waits for its upload to be answered and so arrives last.
        QCOMPARE(contents(m_teacherPage.get()).first(), QStringLiteral("look"));
        QCOMPARE(names(m_teacherPage.get()).last(), kStudentName);
        QTRY_COMPARE(m_server->requests("/files/p1.jpg"), 1);
        const QString fetched = openedFile(lastView(m_teacherPage.get()));
        QVERIFY(!fetched.isEmpty());
        // An unfinished or missing file loads as a null image with an empty size, so the
        // comparison retries until the whole picture is there.
        QTRY_COMPARE(QImage(fetched).size(), QSize(64, 48));
        QCOMPARE(m_server->requests("/api/upload/image"), 1);
    }

    void uploadResultGoesOnlyToThePageThatAsked()
    {
        m_server->serve("/api/upload/image",
                        QByteArray("{\"code\":200,\"data\":{\"url\":\"https://h/x.jpg\"}}"));
        // The Uploader is shared, so this spy sees every result, whoever asked. The sizes below
        // are running totals: 1 for the board, 2 after the student's picture, 3 after the paste.
        QSignalSpy results(Uploader::instance(), &Uploader::sigUploadResult);
        // A board picture: no chat page asked for it.
        const QString board = PathUtil::getClassAppDataChatImageDir() + "board.jpg";
        QImage(8, 8, QImage::Format_RGB32).save(board, "jpg");
        Uploader::instance()->uploadImage(board);
        QVERIFY(results.wait());
        // The upload was answered, yet no message went out, since a result alone must not make a
        // page send.
        QCOMPARE(sentPictures(), 0);

        // The student's page asks; the teacher's page is on screen too.
        m_teacherPage->show();
        asStudent("s1", [&] {
            auto *input = m_studentPage->findChild<ChatInputEditor *>("input");
            QVERIFY(input->insertImage(QUrl("image"), QImage(8, 8, QImage::Format_RGB32)));
            QTest::keyClick(input, Qt::Key_Return);
            // Waits inside the step, so that the result arrives while s1 is still the local user
            // and the message goes out under that name.
            QTRY_COMPARE(results.size(), 2);
        });
        // One message in total: the teacher's visible page saw the same result and did not send it
        // as well.
        QCOMPARE(sentPictures(), 1);

        // The classroom window's paste: the page on screen sends it, once.
        m_studentPage->hide();
        // A null asker names no page. The student's page was hidden just before, so the teacher's
        // is the only one on screen to take it, and the total rises from 1 to 2.
        ChatUploads::request(board, nullptr);
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(sentPictures(), 2);
    }

    void failedUploadIsShownAsFailed()
    {
        // The failure is in the code field of the JSON answer, so the client has to read the body
        // to notice it.
        m_server->serve("/api/upload/image", QByteArray("{\"code\":500,\"message\":\"full\"}"));
        QSignalSpy results(Uploader::instance(), &Uploader::sigUploadResult);
        asStudent("s1", [this] {
            auto *input = m_studentPage->findChild<ChatInputEditor *>("input");
            QVERIFY(input->insertImage(QUrl("image"), QImage(8, 8, QImage::Format_RGB32)));
            QTest::keyClick(input, Qt::Key_Return);
        });
        QVERIFY(results.wait());
        // The signal's first argument is the success flag.
        QCOMPARE(results.first().at(0).toBool(), false);
        // The row stays on the page after the failure, and the note is put on its name line.
        QVERIFY(names(m_studentPage.get()).first().contains("send failed"));
        QCOMPARE(sentPictures(), 0);
    }

    void unreadCountsFollowWatching()
    {
        ChatManager *chat = ChatManager::instance();
        const QJsonObject hello { { "nickName", "Bo" }, { "type", 0 }, { "content", "hi" } };
        m_studentPage->hide(); // both watch now
        RoomcoreTesting::receiveFromMember("s2", "chat", "message", hello);
        QCOMPARE(chat->unreadMessageCount(), 1);
        m_teacherPage->show(); // read, no longer watched
        // Showing one of the pages is enough to clear the shared count.
        QCOMPARE(chat->unreadMessageCount(), 0);
        RoomcoreTesting::receiveFromMember("s2", "chat", "message", hello);
        QCOMPARE(chat->unreadMessageCount(), 0);
        m_teacherPage->hide();
        RoomcoreTesting::receiveFromMember("s2", "chat", "message", hello);
        // Counting starts again from 0: three messages came in all, but only the one after hiding
        // is unread.
        QCOMPARE(chat->unreadMessageCount(), 1);
    }

    void mutingStopsSending()
    {
        auto *muteSwitch = m_teacherPage->findChild<TLabel *>("mute_chat");
        // isVisibleTo() tells whether the switch would show if the page did. The teacher's page is
        // hidden in this test, so isVisible() would be false in any case.
        QVERIFY(muteSwitch->isVisibleTo(m_teacherPage.get()));
        QVERIFY(!m_studentPage->findChild<TLabel *>("mute_chat")->isVisibleTo(m_studentPage.get()));
        emit muteSwitch->clicked();
        // The mute state changes only after the event loop has run, so it is awaited before the
        // pages are checked.
        QTRY_VERIFY(ChatManager::instance()->isMuteAll());
        QCOMPARE(muteSwitch->property("style").toString(), QStringLiteral("disable"));
        QCOMPARE(rows(m_teacherPage.get()), 1); // the notice line
        QCOMPARE(rows(m_studentPage.get()), 1);
        QVERIFY(!m_studentPage->findChild<QPushButton *>("btn_send")->isEnabled());

        // Empties the record of calls, so that wasCalled() below speaks only of the attempt that
        // follows.
        RoomcoreTesting::clearJournal();
        asStudent("s1", [this] { type(m_studentPage.get(), "can I?"); });
        QVERIFY(!RoomcoreTesting::wasCalled("ChatManager", "sendHttpMessage"));
        // A refused text stays in the input for the user, whereas sending clears it.
        QCOMPARE(m_studentPage->findChild<ChatInputEditor *>("input")->toPlainText(),
                 QStringLiteral("can I?"));
        // Another student's program that sends anyway is not heard.
        RoomcoreTesting::receiveFromMember(
            "s2", "chat", "message", { { "nickName", "Bo" }, { "type", 0 }, { "content", "x" } });
        QCOMPARE(rows(m_teacherPage.get()), 1);

        emit muteSwitch->clicked(); // unmute
        QTRY_VERIFY(!ChatManager::instance()->isMuteAll());
        // The second row is the notice for unmuting. Neither the student's attempt nor the message
        // from s2 left a row.
        QCOMPARE(rows(m_teacherPage.get()), 2);
        QVERIFY(m_studentPage->findChild<QPushButton *>("btn_send")->isEnabled());
    }

    void mutedStudentIsToldAndNothingGoesOut()
    {
        ChatManager::instance()->muteStudent("s1");
        QTRY_VERIFY(ChatManager::instance()->isUserMuted("s1"));
        QSignalSpy result(ChatManager::instance(), &ChatManager::messageSendResult);
        asStudent("s1", [&] {
            type(m_studentPage.get(), "hello?");
            // wait() needs an emission made after it is called, so the result has to come through
            // the event loop and not from within type(). Waiting inside the step keeps s1 as the
            // local user until then.
            QVERIFY(result.wait());
        });
        // Unlike muting everyone, where the page does not even try, the attempt is made here and
        // answered with the code for a muted sender.
        QCOMPARE(result.first().at(0).toInt(), ChatManager::kMutedCode);
        QCOMPARE(rows(m_teacherPage.get()), 0);
    }

    void keys_data()
    {
        // Key and modifiers travel through the table as plain integers, and keys() casts them back
        // to the Qt types.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("sends");
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        // Qt marks this key with KeypadModifier, so a handler that accepted only "no modifier"
        // would miss it.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("shift return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("control return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, sends);
        auto *input = m_teacherPage->findChild<ChatInputEditor *>("input");
        input->insertPlainText("line");
        QTest::keyClick(input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // An own message shows its row at once, so the count can be read without waiting.
        QCOMPARE(rows(m_teacherPage.get()), sends ? 1 : 0);
        if (!sends)
            QCOMPARE(input->toPlainText(), QStringLiteral("line\n"));
    }

    void blankInputSendsNothing()
    {
        type(m_teacherPage.get(), "  \n ");
        QCOMPARE(rows(m_teacherPage.get()), 0);
        // Blank input is cleared although nothing is sent, unlike the text refused while muted.
        QVERIFY(m_teacherPage->findChild<ChatInputEditor *>("input")->toPlainText().isEmpty());
    }

    void historyGoesAboveAndTheTopAsksForMore()
    {
        m_studentPage->hide();
        // The page is kept small so that 30 rows overflow the list. Without a scroll range the
        // steps below would have no top or bottom to reach.
        m_teacherPage->resize(300, 400);
        m_teacherPage->show();
        for (int i = 0; i < 30; ++i)
            type(m_teacherPage.get(), QString::number(i));
        ZRChatMsg old;
        old.userId = "s2";
        old.nickName = "Bo";
        old.role = 2;
        old.content = "older";
        // Emitting the manager's signal directly stands in for the answer to a history request.
        emit ChatManager::instance()->historyMessagesReceived({ old });
        QCOMPARE(contents(m_teacherPage.get()).first(), QStringLiteral("older"));
        RoomcoreTesting::clearJournal();
        auto *list = m_teacherPage->findChild<QListWidget *>("msg_list");
        // A scroll bar reports only a change of value, so it is moved off the top first. Setting
        // the minimum while already there would ask for nothing.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->minimum() + 5);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->minimum());
        // Exactly one request: reaching the top asks, and being 5 above the minimum does not.
        QCOMPARE(RoomcoreTesting::calls("ChatManager", "getHistoryMessage").size(), 1);
        auto *newMessages = m_teacherPage->findChild<QPushButton *>("new_msg_btn");
        // Leaves the bottom again, the state in which the button for new messages must be offered.
        // Clicking it scrolls down and hides it.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->minimum() + 5);
        QVERIFY(newMessages->isVisible()); // not at the bottom
        QTest::mouseClick(newMessages, Qt::LeftButton);
        QVERIFY(!newMessages->isVisible());
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    }

    // The tool bar stands over the input's top edge: the placeholder, and what is typed
    // once it scrolls, are drawn under its buttons, never across them.
    void inputTextStaysClearOfTheToolBar_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("placeholder") << QString();
        // Five long lines, with the cursor moved to the end, scroll the input so that earlier text
        // moves up to its top edge.
        QTest::newRow("scrolled text") << QStringLiteral("WWWWWWWWWWWWWW\n").repeated(5);
    }

    // Takes two pictures of the area behind the buttons, one with the input shown and one with it
    // hidden. If they are equal, the input draws nothing there.
    void inputTextStaysClearOfTheToolBar()
    {
        QFETCH(QString, typed);
        m_studentPage->resize(325, 520);
        auto *input = m_studentPage->findChild<ChatInputEditor *>("input");
        input->setPlainText(typed);
        input->moveCursor(QTextCursor::End);
        QRect buttons;
        for (const char *name : { "btn_sreenshot", "btn_emoji" }) {
            const auto *button = m_studentPage->findChild<QPushButton *>(name);
            // Each button's rectangle is converted to the page's coordinates, as grab() expects,
            // and joined with the other. Joining with the initial null rectangle gives the
            // button's own.
            buttons |= QRect(button->mapTo(m_studentPage.get(), QPoint(0, 0)), button->size());
        }
        const QImage withText = m_studentPage->grab(buttons).toImage();
        input->hide();
        const QImage withoutText = m_studentPage->grab(buttons).toImage();
        QCOMPARE(withText, withoutText);
    }

    void questionPageOfTheTeacherHasNoInput()
    {
        // With the second argument true, the teacher's page hides its input area. The student's
        // keeps it, but without btn_sreenshot and without pictures.
        ChatDialog questions(nullptr, true, false);
        QVERIFY(!questions.findChild<QWidget *>("area_edit")->isVisibleTo(&questions));
        asStudent("s1", [] {
            // Lives only within this step, so it is both built and destroyed while s1 is the local
            // user.
            ChatDialog studentQuestions(nullptr, true, false);
            QVERIFY(
                studentQuestions.findChild<QWidget *>("area_edit")->isVisibleTo(&studentQuestions));
            QVERIFY(!studentQuestions.findChild<QWidget *>("btn_sreenshot")
                         ->isVisibleTo(&studentQuestions));
            // Nor does a picture pasted into it go in.
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::green);
            QVERIFY(!studentQuestions.findChild<ChatInputEditor *>("input")->insertImage(
                QUrl("image"), image));
        });
    }

private:
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<ChatDialog> m_teacherPage;
    std::unique_ptr<ChatDialog> m_studentPage;
};

QTEST_MAIN(TstChatDialog)
#include "tst_chatdialog.moc"
