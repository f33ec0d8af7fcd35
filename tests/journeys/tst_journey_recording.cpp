// Journey, the class recording: a teacher and a student are in a class that starts later,
// so nothing is recorded yet.  The teacher clicks the record button of his title bar: the
// recording starts and the button shows it (its greyed picture, no second start).  The class
// goes on for a few seconds, then the teacher leaves it, which ends the recording: a notice
// of his program names the file, and the file, in the user's videos folder, plays: ffprobe
// finds its pictures and its sound and a length within a second of the recording's.  He
// comes back to the class, which was recorded here, so it records again at once; but the
// recordings' folder cannot be made now (a plain file has its name): a notice names the
// folder and nothing is written.  Driven by X input only; judged by captures, the teacher's
// log and ffprobe.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/classbroker.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1290, 20, 1280, 770);
const QString kStudent = QStringLiteral("s-2001");
// The class starts well after the journey: nothing records it on its own meanwhile.
const qint64 kStartsInMs = 30 * 60 * 1000;
// The title bar's height.
const int kTitleBar = 40;
// The exit question's "leave" button: a blue disc over its caption.
const QColor kLeaveDisc(0x30, 0x91, 0xff);

// The notice's title, as the program's language gives it.
const QStringList kNoticeTitles { QStringLiteral("class recording"), QStringLiteral("课堂录制") };

const QString kRecordIcon = QStringLiteral(":/common/res/default/common/btn_record_nor.png");
const QString kRecordingIcon = QStringLiteral(":/common/res/default/common/btn_record_nor-2.png");

QPoint middleOf(const QImage &capture, const QColor &colour, int minPixels)
{
    QRect largest;
    for (const QRect &area : ImageProbe::areasOf(capture, colour, QRect(), 16, minPixels)) {
        if (area.width() * area.height() > largest.width() * largest.height())
            largest = area;
    }
    return largest.isNull() ? QPoint() : largest.center();
}

} // namespace

class JourneyRecording : public JourneyCase
{
    Q_OBJECT
public:
    JourneyRecording()
        : JourneyCase(QStringLiteral("recording"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theTeacherStartsTheRecording();
    void theClassGoesOnAndTheTeacherLeaves();
    void theNoticeNamesTheFile();
    void theFilePlays();
    void anUnwritableFolderIsNamedAndKeepsNothing();

private:
    // Where the program keeps the recordings: "TarvinClass" in its user's videos folder.
    QString recordingsFolder() const
    {
        return QDir(m_teacher->videosFolder()).filePath(QStringLiteral("TarvinClass"));
    }

    // Keeps the notice as it shows once painted: a white box.
    void keepNotice(const TopWindow &notice, const QString &label)
    {
        m_journey.waitForPicture(
            notice, label,
            [](const QImage &shown) {
                return ImageProbe::pixelsLike(shown, shown.rect(), Qt::white, 16)
                    > shown.width() * shown.height() / 2;
            },
            5000);
    }

    QString m_path;
    qint64 m_lengthMs = 0;
};

void JourneyRecording::initTestCase()
{
    ClientSpec teacher = ClientSpec::teacher(kTeacherPlace);
    ClientSpec student = ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace);
    teacher.classStartMs = student.classStartMs = QDateTime::currentMSecsSinceEpoch() + kStartsInMs;
    QVERIFY2(startClass(teacher, student), qPrintable(error()));
}

void JourneyRecording::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyRecording::theTeacherStartsTheRecording()
{
    const QRect titleBar(0, 0, m_teacherRoom.geometry.width(), kTitleBar);
    QRect button;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, before recording"),
                 [&](const QImage &room) {
                     button = ImageProbe::findIcon(room, ImageProbe::resourceImage(kRecordIcon),
                                                   titleBar);
                     return !button.isNull();
                 },
                 20000),
             "the teacher's title bar shows no record button");
    QVERIFY2(!m_teacher->hasLogged(
                 QRegularExpression(QStringLiteral("\\[RecordManager\\] startLocalRecord"))),
             "the class was recorded before its start");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());

    const QRegularExpression writing(QStringLiteral("\\[Record\\] onRecord recording: *0"));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(writing); }, 10000),
             "the record button did not start the recording");
    // Greyed while it records: a second click would start nothing.
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, recording"),
                 [&](const QImage &room) {
                     return !ImageProbe::findIcon(room, ImageProbe::resourceImage(kRecordingIcon),
                                                  button.adjusted(-4, -4, 4, 4))
                                 .isNull();
                 },
                 10000),
             "the record button does not show that the class is being recorded");
}

void JourneyRecording::theClassGoesOnAndTheTeacherLeaves()
{
    QTest::qWait(5000);
    // The close button is the title bar's last: a white cross at its right end.
    const QImage room = m_journey.capture(m_teacherRoom, QStringLiteral("teacher, before leaving"));
    const QRect corner(room.width() - 40, 0, 40, 40);
    QRect cross;
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) {
            if (ImageProbe::isAlike(ImageProbe::colorAt(room, QPoint(x, y)), Qt::white, 40))
                cross |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!cross.isNull(), "the teacher's title bar shows no close button");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + cross.center());

    QImage question;
    QPoint leave;
    const TopWindow exit = m_journey.waitForWindow(
        *m_teacher,
        [&](const TopWindow &window) {
            if (window.id == m_teacherRoom.id)
                return false;
            question = m_journey.screen().capture(window.id);
            leave = middleOf(question, kLeaveDisc, 200);
            return !leave.isNull();
        },
        10000);
    m_journey.keep(QStringLiteral("teacher, exit question"), question);
    QVERIFY2(exit.isValid(),
             qPrintable(QStringLiteral("the teacher is not asked whether to leave: ")
                        + m_journey.describeWindows()));
    m_journey.screen().click(exit.geometry.topLeft() + leave);
    QVERIFY2(
        !m_journey.watcher()
             ->waitFor(MemberProcess::event(QStringLiteral("offline"), ClassBroker::teacherId()))
             .isEmpty(),
        "the class did not hear the teacher leave");
}

void JourneyRecording::theNoticeNamesTheFile()
{
    // The notice: a window of the teacher's program that stays after his classroom went.
    const TopWindow notice = m_journey.waitForWindow(
        *m_teacher,
        [&](const TopWindow &window) {
            return window.id != m_teacherRoom.id && kNoticeTitles.contains(window.title);
        },
        15000);
    if (notice.isValid())
        keepNotice(notice, QStringLiteral("teacher, recording notice"));
    QVERIFY2(notice.isValid(),
             qPrintable(QStringLiteral("the teacher is not told where the recording went: ")
                        + m_journey.describeWindows()));

    const QRegularExpression saved(
        QStringLiteral("\\[Record\\] the class recording was saved to (\\S+) lasting (\\d+) ms"));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(saved); }, 10000),
             "the teacher's program does not say the recording was saved");
    const QRegularExpressionMatch match = saved.match(m_teacher->logText());
    m_path = match.captured(1);
    m_lengthMs = match.captured(2).toLongLong();
    QCOMPARE(QFileInfo(m_path).absolutePath(), recordingsFolder());
    const QRegularExpression told(QStringLiteral("\\[Record\\] notice: .*")
                                  + QRegularExpression::escape(m_path));
    QVERIFY2(m_teacher->hasLogged(told), "the notice does not name the file");
    // A few seconds of class: from the click on the button to the leaving.
    QVERIFY2(m_lengthMs >= 5000 && m_lengthMs < 30000,
             qPrintable(QStringLiteral("the recording ran %1 ms").arg(m_lengthMs)));
}

void JourneyRecording::theFilePlays()
{
    QVERIFY(!m_path.isEmpty());
    // The file alone: nothing half written beside it.
    QCOMPARE(QDir(recordingsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList { QFileInfo(m_path).fileName() });
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format=duration:stream=codec_type,width,height"),
                    QStringLiteral("-of"), QStringLiteral("json"), m_path });
    QVERIFY2(ffprobe.waitForFinished(30000), "ffprobe did not answer");
    QCOMPARE(ffprobe.exitCode(), 0);
    const QJsonObject answer = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    QStringList kinds;
    for (const QJsonValue &stream : answer.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject one = stream.toObject();
        kinds << one.value(QStringLiteral("codec_type")).toString();
        if (kinds.last() == QLatin1String("video")) {
            QCOMPARE(one.value(QStringLiteral("width")).toInt(), 1280);
            QCOMPARE(one.value(QStringLiteral("height")).toInt(), 720);
        }
    }
    kinds.sort();
    QCOMPARE(kinds, (QStringList { QStringLiteral("audio"), QStringLiteral("video") }));
    const double durationS = answer.value(QStringLiteral("format"))
                                 .toObject()
                                 .value(QStringLiteral("duration"))
                                 .toString()
                                 .toDouble();
    QVERIFY2(std::abs(durationS - m_lengthMs / 1000.0) <= 1.0,
             qPrintable(QStringLiteral("the file lasts %1 s, the recording ran %2 ms")
                            .arg(durationS)
                            .arg(m_lengthMs)));
}

void JourneyRecording::anUnwritableFolderIsNamedAndKeepsNothing()
{
    QVERIFY(Journey::waitUntil([&] { return !m_teacher->isRunning(); }, 30000));
    QVERIFY(QDir(recordingsFolder()).removeRecursively());
    QFile blocker(recordingsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QVERIFY2(m_journey.restartClient(m_teacher), qPrintable(m_journey.error()));
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    const TopWindow notice = m_journey.waitForWindow(
        *m_teacher,
        [&](const TopWindow &window) {
            return window.id != m_teacherRoom.id && kNoticeTitles.contains(window.title);
        },
        20000);
    if (notice.isValid())
        keepNotice(notice, QStringLiteral("teacher, recording refused"));
    QVERIFY2(notice.isValid(),
             qPrintable(QStringLiteral("the teacher is not told that nothing is recorded: ")
                        + m_journey.describeWindows()));
    const QRegularExpression told(QStringLiteral("\\[Record\\] notice: .*")
                                  + QRegularExpression::escape(recordingsFolder()));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(told); }, 10000),
             "the notice does not name the folder");
    // Only the blocking file, still a plain one.
    QVERIFY(QFileInfo(recordingsFolder()).isFile());
    QCOMPARE(QDir(m_teacher->videosFolder())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList { QStringLiteral("TarvinClass") });
}

QTEST_GUILESS_MAIN(JourneyRecording)
#include "tst_journey_recording.moc"
