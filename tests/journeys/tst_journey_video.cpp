// A journey with the class's video clip: the teacher opens the room's clip (the embedded
// room's class server hands it out) with the video button of his tool bar; the class hears
// the clip's address on his server, and the student's board opens the video page too.  The
// teacher plays it from the play bar: the student's window shows the clip playing, and at
// its end both show the page's placeholder again.  Played once more, the student's clip
// plays again.  Driven by X input only; judged by captures and by what a watching member
// hears.
//
// The clip (resources/classmaterial/make_video.py) is four seconds of an orange ball moving
// over a blue field.

#include "classclient.h"
#include "classroomentry.h"
#include "classtoolbar.h"
#include "imageprobe.h"
#include "journey.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1290, 20, 1260, 780);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

const QString kClip = QStringLiteral("/classmaterial/video/bouncing_ball.webm");
// The clip's field and ball.
const QColor kField(0x2f, 0x6f, 0xd0);
const QColor kBall(0xe8, 0xa3, 0x17);
// The page's placeholder: a lilac film frame.
const QColor kFilmFrame(0xBD, 0x99, 0xFF);

// The tool bar's video button, and the play bar's play button on the bar's face.
const char kVideoButton[] = ":/toolbar/res/default/toolbar/ic_video_normal.png";
const char kPlayButton[] = ":/localvideo/res/default/localvideo/play_normal.png";
const QSize kPlayButtonDrawn(24, 24);
const QColor kPlayBarFace(16, 13, 33);

QJsonObject bodyOf(const QJsonObject &line)
{
    return line.value(QStringLiteral("body")).toObject();
}

// The clip shows: a blue field of at least a quarter of the window's width with the ball
// inside it.
bool showsTheClip(const QImage &seen)
{
    for (const QRect &field : ImageProbe::areasOf(seen, kField, QRect(), 20, 2000)) {
        if (field.width() < seen.width() / 4)
            continue;
        if (!ImageProbe::areasOf(seen, kBall, field, 30, 40).isEmpty())
            return true;
    }
    return false;
}

bool showsThePlaceholder(const QImage &seen)
{
    for (const QRect &frame : ImageProbe::areasOf(seen, kFilmFrame, QRect(), 16, 400)) {
        if (frame.width() >= 60)
            return true;
    }
    return false;
}

} // namespace

class JourneyVideo : public JourneyCase
{
    Q_OBJECT
public:
    JourneyVideo()
        : JourneyCase(QStringLiteral("video"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherOpensTheClipFromHisToolBar();
    void theTeacherPlaysItAndTheStudentSeesTheClip();
    void atTheEndBothShowThePlaceholder();
    void playedAgainTheStudentSeesItAgain();

private:
    bool clickPlay(const QString &what);
};

void JourneyVideo::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyVideo::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyVideo::theTeacherOpensTheClipFromHisToolBar()
{
    const QRect button
        = ClassToolBar::findButton(m_journey, m_teacherRoom, QLatin1String(kVideoButton));
    QVERIFY2(!button.isNull(),
             "the teacher's tool bar shows no video button (is the room's clip list empty?)");
    // The room has one clip: the button opens it at once.
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());

    const QJsonObject line = m_journey.watcher()->waitFor(
        [](const QJsonObject &heard) {
            return heard.value(QStringLiteral("topic")).toString() == QLatin1String("localvideo")
                && heard.value(QStringLiteral("type")).toString() == QLatin1String("video")
                && heard.value(QStringLiteral("sender")).toString() == kTeacher;
        },
        15000);
    QVERIFY2(!line.isEmpty(), "the class heard of no video from the teacher");
    const QString url = bodyOf(line).value(QStringLiteral("url")).toString();
    QVERIFY2(
        QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+")).match(url).hasMatch()
            && url.endsWith(kClip),
        qPrintable(QStringLiteral("the video is not the room's clip on the teacher's "
                                  "class server: %1")
                       .arg(url)));
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, video page"),
                                      showsThePlaceholder, 15000),
             "the student's board shows no video page");
    // The teacher's server answers the student's program with the key his program handed
    // to the class.
    const QString origin
        = QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+")).match(url).captured(0);
    const QRegularExpression granted(QStringLiteral("class server access: requests to ")
                                     + QRegularExpression::escape(origin)
                                     + QStringLiteral(" carry the class's member key"));
    QVERIFY2(Journey::waitUntil([&] { return m_student->hasLogged(granted); }, 15000),
             "the student's program holds no key to the teacher's class server");
}

bool JourneyVideo::clickPlay(const QString &what)
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kPlayButton), kPlayButtonDrawn);
    // Under the pointer the button shows its hover picture.
    m_journey.screen().moveMouse(m_teacherRoom.geometry.topLeft() + QPoint(10, 10));
    QRect button;
    if (!m_journey.waitForPicture(
            m_teacherRoom, QStringLiteral("teacher, ") + what,
            [&](const QImage &seen) {
                const QRect lowerHalf(0, seen.height() / 2, seen.width(), seen.height() / 2);
                button = ImageProbe::findIcon(seen, icon, lowerHalf, ImageProbe::kDefaultTolerance,
                                              kPlayBarFace);
                return !button.isNull();
            },
            15000))
        return false;
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());
    return true;
}

void JourneyVideo::theTeacherPlaysItAndTheStudentSeesTheClip()
{
    QVERIFY2(clickPlay(QStringLiteral("play bar")),
             "the teacher's video page shows no play button");
    const QJsonObject line = m_journey.watcher()->waitFor(
        [](const QJsonObject &heard) {
            return heard.value(QStringLiteral("topic")).toString() == QLatin1String("localvideo")
                && heard.value(QStringLiteral("type")).toString() == QLatin1String("player")
                && bodyOf(heard).value(QStringLiteral("state")).toString()
                == QLatin1String("playing");
        },
        10000);
    QVERIFY2(!line.isEmpty(), "the class heard no play from the teacher's player");
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, the clip playing"),
                                      showsTheClip, 10000, 150),
             "the student's window does not show the clip's ball on its blue field");
    m_journey.capture(m_teacherRoom, QStringLiteral("teacher, the clip playing"));
}

void JourneyVideo::atTheEndBothShowThePlaceholder()
{
    QVERIFY2(m_journey.waitForPicture(m_teacherRoom, QStringLiteral("teacher, the clip's end"),
                                      showsThePlaceholder, 15000),
             "the teacher's page does not show its placeholder after the clip's end");
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, the clip's end"),
                                      showsThePlaceholder, 15000),
             "the student's page does not show its placeholder after the clip's end");
}

void JourneyVideo::playedAgainTheStudentSeesItAgain()
{
    QVERIFY2(clickPlay(QStringLiteral("play bar after the end")),
             "the teacher's video page shows no play button after the end");
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, the clip again"),
                                      showsTheClip, 10000, 150),
             "the student's window does not play the clip again");
    // Nothing the class asked of the teacher's server was refused.
    QVERIFY2(!m_teacher->hasLogged(QRegularExpression(QStringLiteral("class server: request "
                                                                     "refused: 403"))),
             "the teacher's class server refused a request of the class");
}

QTEST_MAIN(JourneyVideo)
#include "tst_journey_video.moc"
