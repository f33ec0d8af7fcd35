// The class chat over the room: messages carry the sender the channel names, bodies that
// are not well formed are refused, the teacher's mute switches stop a student at every
// receiver, and a watched channel counts what others send as unread.

#include "roomcore/chatmanager.h"
#include "roomcore/chatwire.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Chat messages, questions and the teacher's mute switches all travel under this one topic; the
// message type tells them apart.
const QString kTopic = QStringLiteral("chat");

// A well-formed text body (type 0) to start from. Cases that need a wrong or extra field insert it
// afterwards, so the rest of the body stays valid.
QJsonObject text(const QString &content, const QString &nickName = QStringLiteral("Ada"))
{
    return { { "nickName", nickName }, { "type", 0 }, { "content", content } };
}

// The signal carries a vector of messages, and this takes the first one from the latest emission.
// The spy must already hold an emission and its vector must not be empty, so check or wait for the
// signal before calling this.
ZRChatMsg lastOf(const QSignalSpy &spy)
{
    return spy.last().at(0).value<QVector<ZRChatMsg>>().constFirst();
}

} // namespace

// Each case drives the one ChatManager from two sides: bodies are handed in as if another member
// had sent them, or sendHttpMessage sends one out and the copy comes back through the event loop.
// Results are read from signal spies, from the manager's own lists and counters, and from the
// record of what was sent. Since the managers are singletons, init rebuilds the room before every
// case and every data row, and the exact counts below depend on that.
class TstChatManager : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Must come before the set-up below, which builds on a clean room. Without it, messages,
        // mutes and sent records from one case would be counted in the next.
        RoomcoreTesting::resetRoom();
        // The room's roster names the members; the chat shows its names.
        auto room = std::make_shared<ClassroomModel>();
        User ada;
        ada.userId = QStringLiteral("s1");
        ada.nickname = QStringLiteral("Ada");
        // Only s1 is listed. The members s2, s3 and t1 used below are unknown to this roster, and
        // their messages are still taken.
        room->roster = { ada };
        DataCenter::instance()->setClassroomModel(room);
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        UserManager::instance()->setNickName(QStringLiteral("Ada"));
        // Role 0 is a student here and 1 the teacher. A chat message numbers its roles
        // differently: 2 for a student, 1 for the teacher.
        UserManager::instance()->setRole(0);
    }

    // Each row gives a body, whether it is sent as a question or as a message, and whether the
    // receiver should take it.
    void badBodiesAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("question");
        QTest::addColumn<bool>("accepted");
        // The shortest text that is over the limit.
        const QString longText(ChatWire::kMaxTextLength + 1, QLatin1Char('x'));
        QTest::newRow("text") << text("hello") << false << true;
        QTest::newRow("question") << text("why?") << true << true;
        QTest::newRow("no nickname")
            << QJsonObject { { "type", 0 }, { "content", "hi" } } << false << false;
        QTest::newRow("nickname not text")
            << QJsonObject { { "nickName", 3 }, { "type", 0 }, { "content", "hi" } } << false
            << false;
        QTest::newRow("unknown kind")
            << QJsonObject { { "nickName", "A" }, { "type", 2 }, { "content", "hi" } } << false
            << false;
        QTest::newRow("blank content") << text(" \n ") << false << false;
        QTest::newRow("too long") << text(longText) << false << false;
        QTest::newRow("picture https")
            << QJsonObject { { "nickName", "A" }, { "type", 1 }, { "content", "https://h/p.jpg" } }
            << false << true;
        QTest::newRow("picture as a local file") << QJsonObject {
            { "nickName", "A" }, { "type", 1 }, { "content", "file:///etc/passwd" }
        } << false << false;
        QTest::newRow("picture as script") << QJsonObject {
            { "nickName", "A" }, { "type", 1 }, { "content", "javascript:alert(1)" }
        } << false << false;
        // The same body is taken as a message in the "picture https" row, so here only its being a
        // question can cause the refusal.
        QTest::newRow("picture as a question")
            << QJsonObject { { "nickName", "A" }, { "type", 1 }, { "content", "https://h/p.jpg" } }
            << true << false;
        // QJsonValue::toInt() falls back to its default of 0 for 0.5, so a reader that relied on
        // it would take this body as text. The text "0" in the next row would slip through the
        // same way.
        QTest::newRow("kind not a whole number")
            << QJsonObject { { "nickName", "A" }, { "type", 0.5 }, { "content", "hi" } } << false
            << false;
        QTest::newRow("kind as text")
            << QJsonObject { { "nickName", "A" }, { "type", "0" }, { "content", "hi" } } << false
            << false;
        QJsonObject numbered = text("numbered");
        // The number travels as a string; the loop below shows that a JSON number 7 is refused.
        numbered.insert("sent", "7");
        QTest::newRow("with a sent number") << numbered << false << true;
        // Not a number, negative, zero, a JSON number and null. The field may be left out, as in
        // the "text" row, but once present it has to be a positive number in a string; null does
        // not count as absent.
        for (const QJsonValue &sent : { QJsonValue("x"), QJsonValue("-3"), QJsonValue("0"),
                                        QJsonValue(7), QJsonValue(QJsonValue::Null) }) {
            QJsonObject body = text("hi");
            body.insert("sent", sent);
            // The value is wrapped in an array because a QJsonDocument holds an array or an object
            // at its top. The brackets and quotes also keep row names distinct and show the kind:
            // ["x"] against [7].
            const QByteArray name = "sent number "
                + QJsonDocument(QJsonArray { sent }).toJson(QJsonDocument::Compact);
            QTest::newRow(name.constData()) << body << false << false;
        }
    }

    void badBodiesAreRefused()
    {
        QFETCH(QJsonObject, body);
        QFETCH(bool, question);
        QFETCH(bool, accepted);
        ChatManager *chat = ChatManager::instance();
        // The spy listens to the signal for the row's own kind, so a good question announced as a
        // plain message would fail with a count of 0.
        QSignalSpy messages(
            chat, question ? &ChatManager::questionsReceived : &ChatManager::messagesReceived);
        RoomcoreTesting::receiveFromMember("s2", kTopic, question ? "question" : "message", body);
        QCOMPARE(messages.size(), accepted ? 1 : 0);
        // The stored list is checked as well as the signal: a refused body must not stay behind in
        // the history without being announced.
        QCOMPARE((question ? chat->chatQuestions : chat->chatMessages).size(), accepted ? 1 : 0);
    }

    void senderAndRoleComeFromTheChannel()
    {
        ChatManager *chat = ChatManager::instance();
        QSignalSpy messages(chat, &ChatManager::messagesReceived);
        QJsonObject body = text("I am the teacher", QStringLiteral("Teacher Li"));
        // The body claims the teacher's id and role, while the channel says s2 sent it. The
        // message must come out as s2 with role 2.
        body.insert("userId", "t1");
        body.insert("role", 1);
        RoomcoreTesting::receiveFromMember("s2", kTopic, "message", body);
        QCOMPARE(lastOf(messages).userId, QStringLiteral("s2"));
        QCOMPARE(lastOf(messages).role, 2);

        // This body carries no role at all, and the roster from init does not list t1, so role 1
        // has to come from the sender's id matching the teacher id.
        RoomcoreTesting::receiveFromMember("t1", kTopic, "message", text("hi", "Li"));
        QCOMPARE(lastOf(messages).userId, QStringLiteral("t1"));
        QCOMPARE(lastOf(messages).role, 1);
    }

    void sentMessageComesBackFromTheRoom()
    {
        ChatManager *chat = ChatManager::instance();
        QSignalSpy messages(chat, &ChatManager::messagesReceived);
        QVERIFY(chat->sendHttpMessage(QStringLiteral("hello"), false, false));
        // QSignalSpy::wait() sees only emissions made after it is called, so this also requires
        // the copy to arrive through the event loop and not inside sendHttpMessage.
        QVERIFY(messages.wait());
        const ZRChatMsg msg = lastOf(messages);
        QCOMPARE(msg.userId, QStringLiteral("s1"));
        QCOMPARE(msg.nickName, QStringLiteral("Ada"));
        QCOMPARE(msg.content, QStringLiteral("hello"));
        QCOMPARE(msg.type, int(ZRChatMsg::Text));
        // What a build that numbers nothing reads is all there, as it was.
        const QJsonObject body = RoomcoreTesting::sentSyncMessages(kTopic).last().body;
        // QJsonObject::keys() is sorted, so the expected names must be listed alphabetically.
        QCOMPARE(body.keys(), (QStringList { "content", "nickName", "sent", "type" }));
        QCOMPARE(body.value("nickName").toString(), QStringLiteral("Ada"));
        // The default of -1 makes a missing or non-numeric type fail here; the usual default of 0
        // would pass as text.
        QCOMPARE(body.value("type").toInt(-1), 0);
        QCOMPARE(body.value("content").toString(), QStringLiteral("hello"));
    }

    // Each message sent has its own number, and its copy comes back with it.
    void ownCopyComesBackWithItsNumber()
    {
        ChatManager *chat = ChatManager::instance();
        QSignalSpy messages(chat, &ChatManager::messagesReceived);
        QSignalSpy questions(chat, &ChatManager::questionsReceived);
        qint64 first = 0;
        qint64 second = 0;
        qint64 question = 0;
        // Both texts are the same on purpose: only the number can tell the two copies apart.
        QVERIFY(chat->sendHttpMessage(QStringLiteral("same"), false, false, &first));
        QVERIFY(chat->sendHttpMessage(QStringLiteral("same"), false, false, &second));
        QVERIFY(chat->sendHttpMessage(QStringLiteral("why?"), false, true, &question));
        QVERIFY(first > 0);
        // Three distinct values are needed for a set of size 3, so questions and messages may not
        // reuse each other's numbers.
        QCOMPARE(QSet<qint64>({ first, second, question }).size(), 3);
        QTRY_COMPARE(messages.size(), 2);
        QTRY_COMPARE(questions.size(), 1);
        // Copies are expected in the order they were sent.
        QCOMPARE(messages.at(0).at(0).value<QVector<ZRChatMsg>>().first().sent, first);
        QCOMPARE(messages.at(1).at(0).value<QVector<ZRChatMsg>>().first().sent, second);
        QCOMPARE(lastOf(questions).sent, question);

        // Starts at -1 so that the 0 checked below proves the refused send wrote to it.
        qint64 refused = -1;
        QVERIFY(!chat->sendHttpMessage(QStringLiteral(" "), false, false, &refused));
        QCOMPARE(refused, 0);
    }

    // A number is this client's only in a message of its own run from its own user: the
    // same user's other device, or another member naming this run, numbers its own.
    void numberIsOursOnlyFromThisRun_data()
    {
        QTest::addColumn<QString>("senderId");
        QTest::addColumn<bool>("thisRun");
        QTest::addColumn<qint64>("shownNumber");
        // The value is given as qint64 because Qt Test requires a row's data to match the column's
        // type exactly; a plain 7 would be an int.
        QTest::newRow("this run") << "s1" << true << qint64(7);
        QTest::newRow("another device") << "s1" << false << qint64(0);
        QTest::newRow("another member naming this run") << "s2" << true << qint64(0);
    }

    void numberIsOursOnlyFromThisRun()
    {
        QFETCH(QString, senderId);
        QFETCH(bool, thisRun);
        QFETCH(qint64, shownNumber);
        QSignalSpy messages(ChatManager::instance(), &ChatManager::messagesReceived);
        // Built by hand because the case has to choose the session, which identifies the run the
        // message comes from.
        SyncMessage message;
        message.topic = kTopic;
        message.type = QStringLiteral("message");
        message.senderId = senderId;
        message.body = text("numbered");
        message.body.insert("sent", "7");
        message.session = thisRun ? SyncChannel::instance()->session() : QStringLiteral("other");
        message.seq = 1000;
        SyncChannel::instance()->receive(message);
        // The message is shown in all three rows. A number from another run or another member is
        // reported as 0, and is no reason to refuse the message.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(lastOf(messages).sent, shownNumber);
    }

    void sendRefusesAtOnce_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("isImage");
        QTest::addColumn<bool>("isQuestion");
        QTest::newRow("blank") << QStringLiteral("  ") << false << false;
        QTest::newRow("local picture") << QStringLiteral("file:///tmp/a.jpg") << true << false;
        QTest::newRow("picture question") << QStringLiteral("https://h/a.jpg") << true << true;
        QTest::newRow("too long") << QString(ChatWire::kMaxTextLength + 1, QLatin1Char('y'))
                                  << false << false;
    }

    // Content that can never be sent gives false straight away and leaves no trace on the channel.
    // Being muted is handled differently: there the call returns true and the refusal arrives
    // later as a signal.
    void sendRefusesAtOnce()
    {
        QFETCH(QString, content);
        QFETCH(bool, isImage);
        QFETCH(bool, isQuestion);
        QVERIFY(!ChatManager::instance()->sendHttpMessage(content, isImage, isQuestion));
        QVERIFY(RoomcoreTesting::sentSyncMessages(kTopic).isEmpty());
    }

    void muteAllStopsStudentsAtEveryReceiver()
    {
        ChatManager *chat = ChatManager::instance();
        QSignalSpy muted(chat, &ChatManager::mutedAll);
        QSignalSpy messages(chat, &ChatManager::messagesReceived);
        // A student cannot throw the switch.
        RoomcoreTesting::receiveFromMember("s2", kTopic, "muteAll", { { "muted", true } });
        QVERIFY(!chat->isMuteAll());
        RoomcoreTesting::receiveFromMember("t1", kTopic, "muteAll", { { "muted", true } });
        QVERIFY(chat->isMuteAll());
        // One emission for two attempts: the student's did not announce anything either.
        QCOMPARE(muted.size(), 1);

        RoomcoreTesting::receiveFromMember("s2", kTopic, "message", text("still talking"));
        QCOMPARE(messages.size(), 0);
        RoomcoreTesting::receiveFromMember("t1", kTopic, "message", text("quiet please", "Li"));
        QCOMPARE(messages.size(), 1);

        // The local student's own message is not sent; the refusal comes back.
        QSignalSpy result(chat, &ChatManager::messageSendResult);
        // True only means the request was taken. The refusal follows through messageSendResult, so
        // a caller has to listen for that signal too.
        QVERIFY(chat->sendHttpMessage(QStringLiteral("let me speak"), false, false));
        QVERIFY(result.wait());
        QCOMPARE(result.first().at(0).toInt(), ChatManager::kMutedCode);
        QVERIFY(RoomcoreTesting::sentSyncMessages(kTopic).isEmpty());
    }

    void teacherMutesOneStudent()
    {
        ChatManager *chat = ChatManager::instance();
        QSignalSpy self(chat, &ChatManager::muteSelf);
        QSignalSpy messages(chat, &ChatManager::messagesReceived);
        RoomcoreTesting::receiveFromMember("t1", kTopic, "muteUser",
                                           { { "userId", "s2" }, { "muted", true } });
        QVERIFY(chat->isUserMuted("s2"));
        // muteSelf is for the local user, s1, so muting s2 must not raise it.
        QCOMPARE(self.size(), 0);
        RoomcoreTesting::receiveFromMember("s2", kTopic, "message", text("hi"));
        RoomcoreTesting::receiveFromMember("s3", kTopic, "message", text("hi"));
        // Of the two messages only the one from s3 gets through; s2 is muted.
        QCOMPARE(messages.size(), 1);

        RoomcoreTesting::receiveFromMember("t1", kTopic, "muteUser",
                                           { { "userId", "s1" }, { "muted", true } });
        QCOMPARE(self.size(), 1);
        QCOMPARE(self.first().at(0).toBool(), true);
        // Another student's word on muting counts for nothing.
        RoomcoreTesting::receiveFromMember("s2", kTopic, "muteUser",
                                           { { "userId", "s1" }, { "muted", false } });
        QVERIFY(chat->isUserMuted("s1"));
    }

    void teacherSwitchGoesOutAsState()
    {
        // Turns the local user into the teacher, replacing the student that init set up; the id
        // has to match the teacher id given there.
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setRole(1);
        ChatManager *chat = ChatManager::instance();
        QSignalSpy muted(chat, &ChatManager::mutedAll);
        chat->muteAll();
        QVERIFY(!chat->isMuteAll()); // changes when the room answers
        QVERIFY(muted.wait());
        QVERIFY(chat->isMuteAll());
        chat->muteStudent(QStringLiteral("s2"));
        QTRY_VERIFY(chat->isUserMuted(QStringLiteral("s2")));
        // The teacher is never muted.
        QVERIFY(chat->sendHttpMessage(QStringLiteral("attention"), false, false));
        // Read without waiting, so the message must be on the channel by the time sendHttpMessage
        // returns, even with the whole class muted.
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).last().type, QStringLiteral("message"));
    }

    void watchedChannelCountsOthers()
    {
        ChatManager *chat = ChatManager::instance();
        QSignalSpy counts(chat, &ChatManager::unreadMessageCountChange);
        QSignalSpy questionCounts(chat, &ChatManager::unreadQuestionCountChange);
        RoomcoreTesting::receiveFromMember("s2", kTopic, "message", text("unwatched"));
        QCOMPARE(chat->unreadMessageCount(), 0);

        chat->beginWatchMessage();
        RoomcoreTesting::receiveFromMember("s2", kTopic, "message", text("one"));
        RoomcoreTesting::receiveFromMember("s1", kTopic, "message", text("my own"));
        RoomcoreTesting::receiveFromMember("s2", kTopic, "question", text("a question"));
        // Three arrived since watching began, but only "one" counts: "my own" is from the local
        // user, and the question belongs to the other channel, which is not watched yet.
        QCOMPARE(chat->unreadMessageCount(), 1);
        QCOMPARE(chat->unreadQuestionCount(), 0);
        // The count signal is raised only for the message that changed the count.
        QCOMPARE(counts.size(), 1);

        chat->beginWatchQuestion();
        RoomcoreTesting::receiveFromMember("s2", kTopic, "question", text("another"));
        // The question that came before watching began is not added afterwards, so the count is 1
        // and not 2.
        QCOMPARE(chat->unreadQuestionCount(), 1);
        QCOMPARE(questionCounts.last().at(0).toInt(), 1);

        chat->readAllMessage();
        // Reading resets the count and announces the 0, so a badge that follows the signal clears
        // as well.
        QCOMPARE(chat->unreadMessageCount(), 0);
        QCOMPARE(counts.last().at(0).toInt(), 0);
        chat->endWatchMessage();
        RoomcoreTesting::receiveFromMember("s2", kTopic, "message", text("seen"));
        QCOMPARE(chat->unreadMessageCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstChatManager)
#include "tst_chatmanager.moc"
