// Journey 10, a chat in the embedded room's own layout: the seats sit in a row above the
// board and the teacher's chat is a column of his classroom window.  The teacher opens
// the discussion tab of his column and greets; the student, whose chat is the floating
// panel of his chat button, reads the greeting and answers; the teacher reads the answer
// in his column.  Each message reaches the other side and the class once.  Driven by X
// input only; judged by captures and by what a watching member hears.

#include "chatcolumn.h"
#include "chatpanel.h"
#include "classroomentry.h"
#include "journey.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Side by side; the teacher's window wide enough for the board, the seats and the column.
const QRect kTeacherPlace(0, 0, 1280, 760);
const QRect kStudentPlace(1320, 20, 1240, 760);
const QString kStudent = QStringLiteral("s-2001");

const QString kGreeting = QStringLiteral("Good morning Ada, open your book");
const QString kAnswer = QStringLiteral("Good morning, the book is open");

MemberProcess::Match chatMessage(const QString &sender, const QString &content)
{
    return [sender, content](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("chat")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("message")
            && line.value(QStringLiteral("sender")).toString() == sender
            && line.value(QStringLiteral("body"))
                   .toObject()
                   .value(QStringLiteral("content"))
                   .toString()
            == content;
    };
}

} // namespace

class JourneyChatColumn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bothEnterTheClassroom();
    void theTeacherOpensHisChatColumn();
    void theStudentOpensHisChat();
    void theTeacherGreetsFromHisColumn();
    void theStudentAnswers();
    void bothEndAsTheyLeave();

private:
    // Waits until the chat shows what is asked, through the reader given.
    bool waitShows(const std::function<ChatPanel::Shown()> &read, const ChatPanel::Shown &wanted,
                   ChatPanel::Shown *last);

    Journey m_journey { QStringLiteral("chatcolumn") };
    ClassroomEntry m_entry { m_journey };
    ChatColumn m_column { m_journey };
    ChatPanel m_panel { m_journey };
    ClassClient *m_teacher = nullptr;
    ClassClient *m_student = nullptr;
    TopWindow m_teacherRoom;
    TopWindow m_studentRoom;
};

void JourneyChatColumn::initTestCase()
{
    QVERIFY2(m_journey.startDisplay() && m_journey.startBroker() && m_journey.startWatcher(),
             qPrintable(m_journey.error()));
    // The embedded room as it stands: no other description.
    m_teacher = m_journey.startClient(ClientSpec::teacher(kTeacherPlace));
    QVERIFY2(m_teacher, qPrintable(m_journey.error()));
    m_student = m_journey.startClient(
        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace));
    QVERIFY2(m_student, qPrintable(m_journey.error()));
}

void JourneyChatColumn::init()
{
    if (!m_journey.beginStep(QString::fromLatin1(QTest::currentTestFunction())))
        QSKIP("an earlier step of the journey failed");
}

void JourneyChatColumn::cleanup()
{
    m_journey.endStep(QTest::currentTestFailed());
}

bool JourneyChatColumn::waitShows(const std::function<ChatPanel::Shown()> &read,
                                  const ChatPanel::Shown &wanted, ChatPanel::Shown *last)
{
    return Journey::waitUntil(
        [&] {
            *last = read();
            return *last == wanted;
        },
        10000, 250);
}

void JourneyChatColumn::bothEnterTheClassroom()
{
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    m_studentRoom = m_entry.enter(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
}

void JourneyChatColumn::theTeacherOpensHisChatColumn()
{
    QVERIFY2(m_column.open(*m_teacher, m_teacherRoom),
             "the teacher's classroom shows no chat column with a discussion to open");
    // The column lies right of the board, in the window's right part.
    QVERIFY(m_column.area().left() > m_teacherRoom.geometry.width() / 2);
    ChatPanel::Shown shown;
    QVERIFY2(
        waitShows([&] { return m_column.shown(QStringLiteral("empty")); }, {}, &shown),
        qPrintable(
            QStringLiteral("the teacher's discussion is not empty: %1 lines").arg(shown.messages)));
}

void JourneyChatColumn::theStudentOpensHisChat()
{
    QVERIFY2(m_panel.open(*m_student, m_studentRoom), "the student's chat button opens no chat");
    QVERIFY(!m_panel.window().geometry.intersects(m_teacherRoom.geometry));
}

void JourneyChatColumn::theTeacherGreetsFromHisColumn()
{
    QVERIFY2(m_column.say(kGreeting), "the teacher's chat column shows no input");
    QVERIFY2(
        !m_journey.watcher()->waitFor(chatMessage(m_teacher->spec().userId, kGreeting)).isEmpty(),
        "the class did not hear the teacher's greeting");
    const ChatPanel::Shown greeting { 1, 1 };
    ChatPanel::Shown shown;
    QVERIFY2(waitShows([&] { return m_panel.shown(QStringLiteral("greeting")); }, greeting, &shown),
             qPrintable(QStringLiteral("the student's chat shows %1 lines, %2 of the teacher")
                            .arg(shown.messages)
                            .arg(shown.fromTeacher)));
    QVERIFY2(
        waitShows([&] { return m_column.shown(QStringLiteral("greeting")); }, greeting, &shown),
        qPrintable(QStringLiteral("the teacher's column shows %1 lines, %2 of the teacher")
                       .arg(shown.messages)
                       .arg(shown.fromTeacher)));
}

void JourneyChatColumn::theStudentAnswers()
{
    QVERIFY2(m_panel.say(kAnswer), "the student's chat shows no input");
    QVERIFY2(!m_journey.watcher()->waitFor(chatMessage(kStudent, kAnswer)).isEmpty(),
             "the class did not hear the student's answer");
    const ChatPanel::Shown both { 2, 1 };
    ChatPanel::Shown shown;
    QVERIFY2(waitShows([&] { return m_column.shown(QStringLiteral("answer")); }, both, &shown),
             qPrintable(QStringLiteral("the teacher's column shows %1 lines, %2 of the teacher")
                            .arg(shown.messages)
                            .arg(shown.fromTeacher)));
    QVERIFY2(waitShows([&] { return m_panel.shown(QStringLiteral("answer")); }, both, &shown),
             qPrintable(QStringLiteral("the student's chat shows %1 lines, %2 of the teacher")
                            .arg(shown.messages)
                            .arg(shown.fromTeacher)));
    // Each message once in the class.
    QCOMPARE(m_journey.watcher()->count(chatMessage(m_teacher->spec().userId, kGreeting)), 1);
    QCOMPARE(m_journey.watcher()->count(chatMessage(kStudent, kAnswer)), 1);
}

void JourneyChatColumn::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyChatColumn)
#include "tst_journey_chatcolumn.moc"
