// Journey 5, a chat: teacher and student open the chat from their chat buttons; the
// teacher greets, the student answers with an emoji picked from the emoji menu, the
// teacher writes 500 characters (the input keeps 200 and tells him so, and 200 arrive),
// the student replies.  Each message reaches the other side and the class once, and no
// one's page shows a message twice: in the end both pages show the same conversation.
// Driven by X input only; judged by captures and by what a watching member hears.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journey.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Side by side, of other sizes than the other journeys'.
const QRect kTeacherPlace(0, 0, 1260, 720);
const QRect kStudentPlace(1300, 30, 1240, 760);
const QString kStudent = QStringLiteral("s-2001");

const QString kGreeting = QStringLiteral("Hello Ada, today we learn fractions");
// Typed after the emoji.
const QString kAnswerText = QStringLiteral(" thanks, ready");
const QString kReply = QStringLiteral("ok, got it");
// How many characters the input keeps.
const int kInputKeeps = 200;

// The chat button (100 x 100 drawn at 50 x 50) and the emoji button (44 x 44 at 22 x 22,
// translucent, on the input's face).
const char kChatButton[] = ":/chat/res/default/chat/btn_chat_icon.png";
const char kEmojiButton[] = ":/chat/res/default/chat/chat_emo_normal.png";
const QSize kChatButtonDrawn(50, 50);
const QSize kEmojiButtonDrawn(22, 22);

// The floating chat panel (a window of its own) and its fixed layout, at the journeys'
// 96 dpi: the page's list above the input area (its lowest 96 pixels), whose face is
// inset by 10 at the sides and 12 at the bottom; the send button (50 x 24) 22 pixels in
// from the right and 24 from the bottom; the list from under the tab row, its scroll bar
// at the right edge left out.
const QSize kPanelSize(325, 600);
const QColor kPageBackground(0x27, 0x21, 0x42);
const QColor kInputFace(0x1E, 0x1A, 0x33);
const QColor kSendButton(0xEF, 0x90, 0x35);
const QColor kTeacherName(0xEF, 0x90, 0x35);
QRect listArea()
{
    return QRect(10, 50, 285, kPanelSize.height() - 96 - 50);
}
QRect inputArea()
{
    return QRect(10, kPanelSize.height() - 96, kPanelSize.width() - 20, 84);
}
QPoint inputPlace()
{
    return QPoint(150, kPanelSize.height() - 40);
}
QPoint sendButtonPlace()
{
    return QPoint(kPanelSize.width() - 47, kPanelSize.height() - 36);
}
// Left of the button's text, on its face.
QPoint sendButtonFace()
{
    return sendButtonPlace() - QPoint(18, 0);
}

// The emoji menu (a pop-up window) and the toast that tells of a cut message.
const QSize kEmojiMenuSize(124, 60);
const int kToastHeight = 82;
const QColor kToastFace(37, 37, 38);
// The emoji the student picks: the second row's third, the thumbs up.
const int kThumbsUpRow = 1;
const int kThumbsUpColumn = 2;
const QString kThumbsUp = QString::fromUcs4(U"\U0001F44D");

bool isSized(const TopWindow &window, const QSize &size)
{
    return qAbs(window.geometry.width() - size.width()) <= 2
        && qAbs(window.geometry.height() - size.height()) <= 2;
}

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

bool isWhite(QRgb rgb)
{
    return qMin(qMin(qRed(rgb), qGreen(rgb)), qBlue(rgb)) >= 225;
}

// An emoji's yellow (the faces, the hands).
bool isEmojiYellow(QRgb rgb)
{
    return qRed(rgb) >= 200 && qGreen(rgb) >= 140 && qBlue(rgb) <= 100;
}

// A bright colour of an emoji (yellow, orange, the tears' blue), not the menu's dark face.
bool isEmojiColour(QRgb rgb)
{
    const int high = qMax(qMax(qRed(rgb), qGreen(rgb)), qBlue(rgb));
    const int low = qMin(qMin(qRed(rgb), qGreen(rgb)), qBlue(rgb));
    return high >= 150 && high - low >= 80;
}

// One line of ink in a chat page's list: the rows of pixels from the top to the bottom of
// a name or a line of text.
struct Band
{
    int top = 0;
    int bottom = 0;
    int white = 0;
    int orange = 0;
    int yellow = 0;
};

QVector<Band> inkBands(const QImage &panel)
{
    const QRect area = listArea();
    QVector<Band> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        Band line;
        bool ink = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb rgb = panel.pixel(x, y);
            if (ImageProbe::isAlike(QColor(rgb), kPageBackground, 40))
                continue;
            ink = true;
            line.white += isWhite(rgb) ? 1 : 0;
            line.orange += ImageProbe::isAlike(QColor(rgb), kTeacherName, 40) ? 1 : 0;
            line.yellow += isEmojiYellow(rgb) ? 1 : 0;
        }
        if (!ink) {
            inBand = false;
            continue;
        }
        if (!inBand) {
            bands.append({ y, y, 0, 0, 0 });
            inBand = true;
        }
        Band &band = bands.last();
        band.bottom = y;
        band.white += line.white;
        band.orange += line.orange;
        band.yellow += line.yellow;
    }
    return bands;
}

// The rows of a chat page as its reader sees them, top to bottom: "T" for a message of
// the teacher (his name in orange), "S" for one of a student (a name in half-transparent
// white, no white in it); the lines of text below a name are not counted.
QString conversation(const QImage &panel)
{
    QString rows;
    for (const Band &band : inkBands(panel)) {
        if (band.white > 0)
            continue;
        rows += band.orange >= 3 ? QLatin1Char('T') : QLatin1Char('S');
    }
    return rows;
}

// The lines of text of the last row of a chat page.
QVector<Band> lastRowLines(const QImage &panel)
{
    QVector<Band> lines;
    for (const Band &band : inkBands(panel)) {
        if (band.white == 0)
            lines.clear(); // a name: a new row begins
        else
            lines.append(band);
    }
    return lines;
}

// The middles of the emoji painted in one row of the emoji menu, left to right: the runs
// of columns with an emoji's colour in them.
QVector<QPoint> emojiInRow(const QImage &menu, int row)
{
    const int half = menu.height() / 2;
    const QRect band(0, row * half, menu.width(), half);
    QVector<QPoint> middles;
    int runStart = -1;
    for (int x = band.left(); x <= band.right() + 1; ++x) {
        bool coloured = false;
        for (int y = band.top(); x <= band.right() && y <= band.bottom() && !coloured; ++y)
            coloured = isEmojiColour(menu.pixel(x, y));
        if (coloured && runStart < 0)
            runStart = x;
        if (!coloured && runStart >= 0) {
            middles.append(QPoint((runStart + x - 1) / 2, band.center().y()));
            runStart = -1;
        }
    }
    return middles;
}

} // namespace

class JourneyChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bothEnterTheClassroom();
    void bothOpenTheChat();
    void theTeacherGreetsTheStudent();
    void theStudentAnswersWithAnEmoji();
    void theTeacherWritesTooLongAMessage();
    void theStudentReplies();
    void eachMessageIsShownOnce();
    void bothEndAsTheyLeave();

private:
    // The chat panel opened by the client's chat button; invalid when none opens.
    TopWindow openChat(const ClassClient &client, const TopWindow &classroom);
    // Clicks into the panel's input, which takes the keyboard.
    bool clickInput(const TopWindow &panel, const QString &who);
    // Waits until the panel shows the rows ("T", "S" in order), keeping its capture.
    bool showsConversation(const TopWindow &panel, const QString &rows, const QString &label,
                           QImage *capture = nullptr);
    // The toasts over the teacher's chat page.
    QVector<TopWindow> notices();

    Journey m_journey { QStringLiteral("chat") };
    ClassroomEntry m_entry { m_journey };
    ClassClient *m_teacher = nullptr;
    ClassClient *m_student = nullptr;
    TopWindow m_teacherRoom;
    TopWindow m_studentRoom;
    TopWindow m_teacherPanel;
    TopWindow m_studentPanel;
    QString m_longMessage;
};

void JourneyChat::initTestCase()
{
    QVERIFY2(m_journey.startDisplay() && m_journey.startBroker() && m_journey.startWatcher(),
             qPrintable(m_journey.error()));
    m_teacher
        = m_journey.startClient(ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside));
    QVERIFY2(m_teacher, qPrintable(m_journey.error()));
    m_student
        = m_journey.startClient(ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                                    .inRoom(RoomFile::seatsBeside));
    QVERIFY2(m_student, qPrintable(m_journey.error()));
    for (int i = 0; m_longMessage.size() < 500; ++i)
        m_longMessage += QStringLiteral("Note %1: halves, thirds and quarters. ").arg(i);
    m_longMessage.truncate(500);
}

void JourneyChat::init()
{
    if (!m_journey.beginStep(QString::fromLatin1(QTest::currentTestFunction())))
        QSKIP("an earlier step of the journey failed");
}

void JourneyChat::cleanup()
{
    m_journey.endStep(QTest::currentTestFailed());
}

TopWindow JourneyChat::openChat(const ClassClient &client, const TopWindow &classroom)
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kChatButton), kChatButtonDrawn);
    const QSize size = classroom.geometry.size();
    const QRect corner(size.width() / 2, size.height() / 2, size.width() / 2, size.height() / 2);
    QImage room;
    QRect button;
    Journey::waitUntil(
        [&] {
            room = m_journey.screen().capture(classroom.id);
            button = ImageProbe::findIcon(room, icon, corner);
            return !button.isNull();
        },
        20000, 250);
    m_journey.keep(client.name() + QStringLiteral(" chat button"), room);
    if (button.isNull())
        return TopWindow();
    m_journey.screen().click(classroom.geometry.topLeft() + button.center());
    TopWindow panel = m_journey.waitForWindow(
        client, [](const TopWindow &w) { return isSized(w, kPanelSize); }, 10000);
    if (!panel.isValid())
        return panel;
    // Drawn: its send button on the input's face.
    Journey::waitUntil(
        [&] {
            const QImage image = m_journey.screen().capture(panel.id);
            return ImageProbe::isAlike(ImageProbe::colorAt(image, sendButtonFace()), kSendButton)
                && ImageProbe::isAlike(ImageProbe::colorAt(image, inputPlace()), kInputFace);
        },
        10000);
    m_journey.capture(panel, client.name() + QStringLiteral(" chat"));
    return panel;
}

bool JourneyChat::clickInput(const TopWindow &panel, const QString &who)
{
    const QImage image = m_journey.capture(panel, who + QStringLiteral(" input"));
    if (!ImageProbe::isAlike(ImageProbe::colorAt(image, inputPlace()), kInputFace))
        return false;
    m_journey.screen().click(panel.geometry.topLeft() + inputPlace());
    // No window manager gives the clicked window the keyboard.
    m_journey.screen().focus(panel.id);
    return true;
}

bool JourneyChat::showsConversation(const TopWindow &panel, const QString &rows,
                                    const QString &label, QImage *capture)
{
    QImage image;
    const bool shown = Journey::waitUntil(
        [&] {
            image = m_journey.screen().capture(panel.id);
            return conversation(image) == rows;
        },
        10000, 200);
    m_journey.keep(label, image);
    if (capture)
        *capture = image;
    return shown;
}

QVector<TopWindow> JourneyChat::notices()
{
    QVector<TopWindow> found;
    for (const TopWindow &window : m_journey.screen().windowsOf(m_teacher->pid())) {
        if (window.id != m_teacherPanel.id && window.id != m_teacherRoom.id
            && qAbs(window.geometry.height() - kToastHeight) <= 2
            && m_teacherPanel.geometry.contains(window.geometry.center()))
            found.append(window);
    }
    return found;
}

void JourneyChat::bothEnterTheClassroom()
{
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    m_studentRoom = m_entry.enter(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
}

void JourneyChat::bothOpenTheChat()
{
    m_teacherPanel = openChat(*m_teacher, m_teacherRoom);
    QVERIFY2(m_teacherPanel.isValid(),
             qPrintable("the teacher's chat button opens no chat; the screen: "
                        + m_journey.describeWindows()));
    m_studentPanel = openChat(*m_student, m_studentRoom);
    QVERIFY2(m_studentPanel.isValid(),
             qPrintable("the student's chat button opens no chat; the screen: "
                        + m_journey.describeWindows()));
    QVERIFY(!m_teacherPanel.geometry.intersects(m_studentPanel.geometry));
    // Nothing said yet.
    QVERIFY(showsConversation(m_teacherPanel, QString(), QStringLiteral("teacher, empty")));
    QVERIFY(showsConversation(m_studentPanel, QString(), QStringLiteral("student, empty")));
}

void JourneyChat::theTeacherGreetsTheStudent()
{
    QVERIFY2(clickInput(m_teacherPanel, QStringLiteral("teacher")),
             "the teacher's chat shows no input");
    m_journey.screen().typeText(kGreeting);
    m_journey.screen().pressKey(QStringLiteral("Return"));
    QVERIFY2(
        !m_journey.watcher()->waitFor(chatMessage(m_teacher->spec().userId, kGreeting)).isEmpty(),
        "the class did not hear the greeting");
    QVERIFY2(
        showsConversation(m_studentPanel, QStringLiteral("T"), QStringLiteral("student, greeting")),
        "the student's chat does not show the greeting once");
    QVERIFY2(
        showsConversation(m_teacherPanel, QStringLiteral("T"), QStringLiteral("teacher, greeting")),
        "the teacher's chat does not show his greeting once");
}

void JourneyChat::theStudentAnswersWithAnEmoji()
{
    const QImage emojiIcon
        = ImageProbe::resourceImage(QLatin1String(kEmojiButton), kEmojiButtonDrawn);
    const QImage panel = m_journey.capture(m_studentPanel, QStringLiteral("student, emoji button"));
    const QRect emojiButton = ImageProbe::findIcon(panel, emojiIcon, inputArea(),
                                                   ImageProbe::kDefaultTolerance, kInputFace);
    QVERIFY2(!emojiButton.isNull(), "the student's chat shows no emoji button");
    QVERIFY2(clickInput(m_studentPanel, QStringLiteral("student")),
             "the student's chat shows no input");
    m_journey.screen().click(m_studentPanel.geometry.topLeft() + emojiButton.center());
    const TopWindow menu = m_journey.waitForWindow(
        *m_student,
        [this](const TopWindow &w) {
            return w.id != m_studentPanel.id && isSized(w, kEmojiMenuSize);
        },
        10000);
    QVERIFY2(menu.isValid(), "the emoji button opens no menu");

    // Two rows of five emoji, painted in colour.
    QImage picture;
    QVector<QPoint> row;
    const bool painted = Journey::waitUntil(
        [&] {
            picture = m_journey.screen().capture(menu.id);
            row = emojiInRow(picture, kThumbsUpRow);
            return emojiInRow(picture, 0).size() == 5 && row.size() == 5;
        },
        5000);
    m_journey.keep(QStringLiteral("student, emoji menu"), picture);
    QVERIFY2(painted, "the emoji menu does not show two rows of five emoji in colour");
    m_journey.screen().click(menu.geometry.topLeft() + row.at(kThumbsUpColumn));
    QVERIFY2(
        Journey::waitUntil([&] { return !m_journey.screen().window(menu.id).isValid(); }, 5000),
        "the emoji menu stays open after the pick");

    // The emoji button is lit no longer once the pointer has left it for the menu.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return ImageProbe::findIcon(m_journey.screen().capture(m_studentPanel.id),
                                                 emojiIcon, emojiButton.adjusted(-2, -2, 2, 2),
                                                 ImageProbe::kDefaultTolerance, kInputFace)
                         == emojiButton;
                 },
                 2000),
             "the emoji button stays lit after the pick");

    // The input has the keyboard again: the text follows the emoji.
    m_journey.screen().focus(m_studentPanel.id);
    m_journey.screen().typeText(kAnswerText);
    const QImage before
        = m_journey.capture(m_studentPanel, QStringLiteral("student, answer written"));
    QVERIFY2(ImageProbe::isAlike(ImageProbe::colorAt(before, sendButtonFace()), kSendButton),
             "the student's chat shows no send button");
    m_journey.screen().click(m_studentPanel.geometry.topLeft() + sendButtonPlace());

    const QString answer = kThumbsUp + kAnswerText;
    QVERIFY2(!m_journey.watcher()->waitFor(chatMessage(kStudent, answer)).isEmpty(),
             "the class did not hear the answer with its emoji");
    QImage teacher;
    QVERIFY2(showsConversation(m_teacherPanel, QStringLiteral("TS"),
                               QStringLiteral("teacher, answer"), &teacher),
             "the teacher's chat does not show the answer once");
    const QVector<Band> lines = lastRowLines(teacher);
    QVERIFY2(lines.size() == 1 && lines.first().yellow >= 20,
             "the teacher's chat shows the answer without its emoji in colour");
    QVERIFY2(
        showsConversation(m_studentPanel, QStringLiteral("TS"), QStringLiteral("student, answer")),
        "the student's chat does not show her answer once");
}

void JourneyChat::theTeacherWritesTooLongAMessage()
{
    QVERIFY2(clickInput(m_teacherPanel, QStringLiteral("teacher")),
             "the teacher's chat shows no input");
    ScreenDriver &screen = m_journey.screen();
    // A few characters past the limit: the notice comes.
    const int first = kInputKeeps + 10;
    screen.typeText(m_longMessage.left(first), ScreenDriver::Pace::Burst);
    // A toast over the chat page, with its text in white on its grey face.
    QVector<TopWindow> shown;
    TopWindow notice;
    QImage toast;
    const bool told = Journey::waitUntil(
        [&] {
            shown = notices();
            for (const TopWindow &window : qAsConst(shown)) {
                toast = screen.capture(window.id);
                notice = window;
                if (!toast.isNull()
                    && ImageProbe::isAlike(ImageProbe::colorAt(toast, QPoint(toast.width() / 2, 4)),
                                           kToastFace)
                    && ImageProbe::pixelsLike(toast, toast.rect(), Qt::white, 8) >= 50)
                    return true;
            }
            return false;
        },
        10000, 50);
    m_journey.keep(QStringLiteral("teacher, notice"), toast);
    // The toast's pixels are not part of the panel's capture (the panel's own are kept
    // under it): the screen shows both.
    if (notice.isValid())
        m_journey.keep(
            QStringLiteral("teacher, notice over the chat"),
            screen.captureScreen().copy(m_teacherPanel.geometry.united(notice.geometry)));
    QVERIFY2(told, "the teacher is not told that his message was cut");

    // He types on: one notice at a time, however many characters are left out.
    int most = shown.size();
    for (int from = first; from < m_longMessage.size(); from += 50) {
        screen.typeText(m_longMessage.mid(from, 50), ScreenDriver::Pace::Burst);
        most = qMax(most, notices().size());
    }
    screen.pressKey(QStringLiteral("Return"));
    const QJsonObject heard = m_journey.watcher()->waitFor(
        chatMessage(m_teacher->spec().userId, m_longMessage.left(kInputKeeps)));
    most = qMax(most, notices().size());
    QVERIFY2(!heard.isEmpty(), "the class did not hear the message's first 200 characters");
    QVERIFY2(most == 1,
             qPrintable(QStringLiteral("the teacher sees %1 notices at once").arg(most)));

    QImage student;
    QVERIFY2(showsConversation(m_studentPanel, QStringLiteral("TST"),
                               QStringLiteral("student, long message"), &student),
             "the student's chat does not show the long message once");
    // 200 characters wrap over several lines.
    QVERIFY(lastRowLines(student).size() >= 3);
}

void JourneyChat::theStudentReplies()
{
    QVERIFY2(clickInput(m_studentPanel, QStringLiteral("student")),
             "the student's chat shows no input");
    m_journey.screen().typeText(kReply);
    m_journey.screen().pressKey(QStringLiteral("Return"));
    QVERIFY2(!m_journey.watcher()->waitFor(chatMessage(kStudent, kReply)).isEmpty(),
             "the class did not hear the reply");
    // The teacher's own copy of his long message came back before the reply, which was
    // written after the student saw the message: his page is complete.
    QVERIFY2(
        showsConversation(m_teacherPanel, QStringLiteral("TSTS"), QStringLiteral("teacher, reply")),
        "the teacher's chat does not show the conversation with each message once");
}

void JourneyChat::eachMessageIsShownOnce()
{
    // Both pages show the same conversation, pixel for pixel: the teacher's greeting, the
    // answer with its emoji, the 200 characters that were sent, the reply.
    QImage teacher;
    QImage student;
    const bool same = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherPanel.id);
            student = m_journey.screen().capture(m_studentPanel.id);
            return conversation(student) == QLatin1String("TSTS")
                && ImageProbe::changedPixels(teacher, student, listArea()) == 0;
        },
        10000, 250);
    m_journey.keep(QStringLiteral("teacher, conversation"), teacher);
    m_journey.keep(QStringLiteral("student, conversation"), student);
    QVERIFY2(same, "the two chats do not show the same conversation");

    MemberProcess *watcher = m_journey.watcher();
    const QString teacherId = m_teacher->spec().userId;
    QCOMPARE(watcher->count(chatMessage(teacherId, kGreeting)), 1);
    QCOMPARE(watcher->count(chatMessage(kStudent, kThumbsUp + kAnswerText)), 1);
    QCOMPARE(watcher->count(chatMessage(teacherId, m_longMessage.left(kInputKeeps))), 1);
    QCOMPARE(watcher->count(chatMessage(kStudent, kReply)), 1);
    QCOMPARE(
        watcher->count(MemberProcess::message(QStringLiteral("chat"), QStringLiteral("message"))),
        4);
}

void JourneyChat::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyChat)
#include "tst_journey_chat.moc"
