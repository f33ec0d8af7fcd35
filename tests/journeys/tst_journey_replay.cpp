// Journey 14: the student Ada opens last week's class (the embedded room's class
// 10002), whose recording the embedded room's class server hands out; the replay window
// plays it, with her camera beside it.  She drags the progress handle to the moment the
// class shared a screen, back to the question the class had open, and back to the first
// slide: each time the board of that moment shows, the question page lies over it exactly
// while the class had it open, and her camera hides while the screen is shared.  A click
// on the progress track takes her to the last slide; once the recording has ended the
// window says so, and a click on the track then plays it again from the first slide.
// Closing the window ends the program.  Driven by X input only; judged by captures, the student's
// log and the program's exit code.
//
// The recording (resources/classmaterial/make_replay.py) is 45 s of the board: slides of
// 15 s with a title strip of their own colour, a bar along the bottom growing with the
// class's time, and from 33 s to 39 s a shared screen; the room lays the question page
// over the left three quarters of the video from 18 s to 27 s.  A seek lands on the key
// frame before the moment asked (one every 3 s).

#include "imageprobe.h"
#include "journey.h"
#include "seattiles.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const QString kStudent = QStringLiteral("s-2001");
const qint64 kReplayClass = 10002;

// The recording's pictures, scaled to the window: each slide's title strip, the time bar
// along the bottom, the shared screen's desktop.
const QColor kFirstSlide(40, 110, 220);
const QColor kSecondSlide(40, 160, 90);
const QColor kThirdSlide(230, 130, 30);
const QColor kTimeBar(120, 120, 128);
const QColor kDesktop(48, 58, 80);
// The question page's background.
const QColor kQuestionPage(0x6a, 0x3f, 0xb5);
// Moments of the recording, in seconds, and its length.
const int kLengthSeconds = 45;
const int kSharingAt = 36;
const int kQuestionAt = 22;
const int kFirstSlideAt = 5;
const int kLastSlideAt = 41;
// The word over the video once the recording has ended: white on a dark panel.
const QColor kEndPanel(40, 40, 42);

// The control bar's progress slider: its played part is orange, its handle a white disc of
// 12 px; the slider is 450 px wide at any scale, one step a second.
const QColor kPlayed(0xFA, 0x8C, 0x16);
const QSize kHandle(12, 12);
const int kSliderWidth = 450;

// The window's own title bar.
const int kTitleBarHeight = 32;

const int kWaitMs = 20000;

// The video's box in a capture of the replay window: as wide as the strip of the slide on
// show (left, top and width), 16:9.
QRect videoBox(const QImage &capture, const QColor &slide)
{
    QVector<QRect> strips = ImageProbe::areasOf(capture, slide, QRect(), 20, 400);
    if (strips.isEmpty())
        return QRect();
    const QRect strip
        = *std::max_element(strips.cbegin(), strips.cend(),
                            [](const QRect &a, const QRect &b) { return a.width() < b.width(); });
    if (strip.width() < capture.width() / 2)
        return QRect();
    return QRect(strip.left(), strip.top(), strip.width(), strip.width() * 9 / 16);
}

// How far the time bar reaches along the bottom of the box (0 when it is not there).
int timeBarWidth(const QImage &capture, const QRect &box)
{
    const QRect bottom(box.left(), box.bottom() - box.height() / 40, box.width(),
                       box.height() / 40);
    const QVector<QRect> bars = ImageProbe::areasOf(capture, kTimeBar, bottom, 12, 40);
    int reach = 0;
    for (const QRect &bar : bars) {
        if (bar.left() <= box.left() + 2)
            reach = qMax(reach, bar.width());
    }
    return reach;
}

// The progress handle in the lower part of the box: the leftmost white disc of its size
// (the volume slider's handle is further right).
QRect progressHandle(const QImage &capture, const QRect &box)
{
    const QRect lower(box.left(), box.bottom() - box.height() / 6, box.width(), box.height() / 6);
    QVector<QRect> handles;
    for (const QRect &area : ImageProbe::areasOf(capture, Qt::white, lower, 16, 40)) {
        if (qAbs(area.width() - kHandle.width()) <= 2
            && qAbs(area.height() - kHandle.height()) <= 2)
            handles.append(area);
    }
    if (handles.isEmpty())
        return QRect();
    return *std::min_element(handles.cbegin(), handles.cend(),
                             [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
}

// Where the slider begins: the left end of its orange played part on the handle's row,
// else (nothing played yet) the handle's left edge.
int sliderLeft(const QImage &capture, const QRect &handle)
{
    const QRect row(handle.left() - kSliderWidth, handle.top(), kSliderWidth, handle.height());
    const QVector<QRect> played = ImageProbe::areasOf(capture, kPlayed, row, 16, 4);
    int left = handle.left();
    for (const QRect &part : played)
        left = qMin(left, part.left());
    return left;
}

} // namespace

class JourneyReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theReplayWindowShowsTheRecording();
    void theRecordingPlays();
    void aSeekToTheSharedScreenShowsItAndHidesTheCamera();
    void aSeekBackShowsTheQuestionOverItsSlide();
    void aSeekToTheStartShowsTheFirstSlideWithoutTheQuestion();
    void aClickOnTheTrackShowsTheLastSlide();
    void theEndIsSaidAndAClickPlaysAgainFromThere();
    void closingTheWindowEndsTheProgram();

private:
    enum class Hand { Drag, Click };
    // Drags the progress handle to the moment (in seconds) of the recording, or clicks the
    // track there, as a hand would: the control bar shows while the pointer moves over the
    // video.
    bool seekTo(int seconds, QString *error, Hand hand = Hand::Drag);
    QImage captureReplay(const QString &label);

    Journey m_journey { QStringLiteral("replay") };
    ClassClient *m_student = nullptr;
    TopWindow m_window;
    QRect m_box; // the video's box in the window
};

void JourneyReplay::initTestCase()
{
    // A replay needs no broker: nothing of it is said in a class.
    QVERIFY2(m_journey.startDisplay(), qPrintable(m_journey.error()));
    // Her camera beside the recording is found by its colour bars.
    ClientSpec spec
        = ClientSpec::student(kStudent, QStringLiteral("Ada"), QRect()).withColourBars();
    spec.liveId = kReplayClass;
    m_student = m_journey.startClient(spec);
    QVERIFY2(m_student, qPrintable(m_journey.error()));
}

void JourneyReplay::init()
{
    if (!m_journey.beginStep(QString::fromLatin1(QTest::currentTestFunction())))
        QSKIP("an earlier step of the journey failed");
}

void JourneyReplay::cleanup()
{
    m_journey.endStep(QTest::currentTestFailed());
}

QImage JourneyReplay::captureReplay(const QString &label)
{
    return m_journey.capture(m_window, label);
}

void JourneyReplay::theReplayWindowShowsTheRecording()
{
    // The replay window is the student's only large window (no classroom, no device check).
    m_window = m_journey.waitForWindow(
        *m_student,
        [](const TopWindow &window) {
            return window.geometry.width() >= 800 && window.geometry.height() >= 450;
        },
        90000);
    QVERIFY2(m_window.isValid(),
             qPrintable(QStringLiteral("no replay window; on the screen: ")
                        + m_journey.describeWindows()));
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the first slide"),
                 [this](const QImage &capture) {
                     m_box = videoBox(capture, kFirstSlide);
                     return !m_box.isNull();
                 },
                 kWaitMs),
             "the replay window does not show the recording's first slide");
    // Her camera beside the recording.  Its bars are told by their colours, and the white
    // bar that moves across them hides one of them now and then: looked at until found.
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("her camera"),
                 [](const QImage &capture) { return !SeatTiles::find(capture).isEmpty(); },
                 kWaitMs),
             "the replay window does not show the student's camera");
}

void JourneyReplay::theRecordingPlays()
{
    int before = 0;
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the time bar"),
                 [&](const QImage &capture) {
                     before = timeBarWidth(capture, m_box);
                     return before > 0;
                 },
                 kWaitMs),
             "the recording's time bar is not at the bottom of the video");
    // The bar grows by a 45th of the box a second.
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the time bar, later"),
                 [&](const QImage &capture) {
                     return timeBarWidth(capture, m_box) >= before + m_box.width() / kLengthSeconds;
                 },
                 kWaitMs),
             "the recording does not play: its time bar does not grow");
}

bool JourneyReplay::seekTo(int seconds, QString *error, Hand hand)
{
    // The pointer moving over the video shows the control bar.
    const QPoint origin = m_window.geometry.topLeft();
    const int travel = kSliderWidth - kHandle.width();
    // The handle moves on while the recording plays: a press that comes after it has moved
    // past the pointer misses it, and the hand tries again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QRect handle;
        int left = 0;
        int jiggle = 0;
        const bool shown = m_journey.waitForPicture(
            m_window, QStringLiteral("the control bar"),
            [&](const QImage &capture) {
                jiggle = (jiggle + 17) % 40;
                m_journey.screen().moveMouse(origin + m_box.center() + QPoint(jiggle, jiggle / 2));
                handle = progressHandle(capture, m_box);
                if (handle.isNull())
                    return false;
                left = sliderLeft(capture, handle);
                return true;
            },
            kWaitMs, 300);
        if (!shown) {
            *error = QStringLiteral("the control bar with its progress handle does not show");
            return false;
        }
        const int targetX = left + kHandle.width() / 2 + travel * seconds / kLengthSeconds;
        const QPoint from = origin + handle.center();
        const QPoint to(origin.x() + targetX, from.y());
        if (hand == Hand::Click) {
            m_journey.screen().moveMouse(to);
            m_journey.screen().click(to);
        } else {
            QVector<QPoint> path;
            for (int step = 0; step <= 8; ++step)
                path.append(from + (to - from) * step / 8);
            m_journey.screen().drag(path);
        }
        // Within three seconds of the place asked for.
        const int near = travel * 3 / kLengthSeconds;
        const bool moved = Journey::waitUntil(
            [&] {
                const QImage capture = m_journey.screen().capture(m_window.id);
                const QRect now = progressHandle(capture, m_box);
                return !now.isNull() && qAbs(now.center().x() - targetX) <= near;
            },
            3000, 200);
        if (moved)
            return true;
    }
    *error = QStringLiteral("the handle does not stay where it was dragged to");
    return false;
}

void JourneyReplay::aSeekToTheSharedScreenShowsItAndHidesTheCamera()
{
    QString error;
    QVERIFY2(seekTo(kSharingAt, &error), qPrintable(error));
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the shared screen"),
                 [this](const QImage &capture) {
                     const QRect upperLeft(m_box.left(), m_box.top(), m_box.width() / 8,
                                           m_box.height() / 8);
                     return ImageProbe::pixelsLike(capture, upperLeft, kDesktop, 16)
                         > upperLeft.width() * upperLeft.height() * 9 / 10
                         && SeatTiles::find(capture).isEmpty();
                 },
                 kWaitMs),
             "after the seek the replay does not show the shared screen without the camera");
    QVERIFY2(Journey::waitUntil(
                 [this] {
                     return m_student->hasLogged(QRegularExpression(
                         QStringLiteral("\\[Replay\\] enter screen share index:0")));
                 },
                 kWaitMs),
             "the student's log does not tell the screen share entered");
}

void JourneyReplay::aSeekBackShowsTheQuestionOverItsSlide()
{
    QString error;
    QVERIFY2(seekTo(kQuestionAt, &error), qPrintable(error));
    // The question covers the left three quarters; the second slide's strip shows in the
    // right quarter; the camera is back.
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the question over the second slide"),
                 [this](const QImage &capture) {
                     const int quarter = m_box.width() / 4;
                     const QRect question(m_box.left() + quarter / 4,
                                          m_box.top() + m_box.height() / 4, quarter * 2,
                                          m_box.height() / 8);
                     const QRect strip(m_box.left() + quarter * 3 + quarter / 4, m_box.top() + 4,
                                       quarter / 2, 8);
                     return ImageProbe::pixelsLike(capture, question, kQuestionPage)
                         > question.width() * question.height() * 9 / 10
                         && ImageProbe::pixelsLike(capture, strip, kSecondSlide)
                         > strip.width() * strip.height() * 9 / 10
                         && !SeatTiles::find(capture).isEmpty();
                 },
                 kWaitMs),
             "after the seek back the question page does not lie over the second slide, "
             "beside the camera");
}

void JourneyReplay::aSeekToTheStartShowsTheFirstSlideWithoutTheQuestion()
{
    QString error;
    QVERIFY2(seekTo(kFirstSlideAt, &error), qPrintable(error));
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the first slide again"),
                 [this](const QImage &capture) {
                     const QRect strip(m_box.left() + 4, m_box.top() + 4, m_box.width() - 8, 8);
                     return ImageProbe::pixelsLike(capture, strip, kFirstSlide)
                         > strip.width() * strip.height() * 9 / 10
                         && ImageProbe::pixelsLike(capture, m_box, kQuestionPage) == 0;
                 },
                 kWaitMs),
             "after the seek to the start the first slide does not show without the question");
    QVERIFY2(m_student->hasLogged(QRegularExpression(
                 QStringLiteral("\\[Replay\\] leave interactive url:\\S*/question\\.html"))),
             "the student's log does not tell the question page left");
}

void JourneyReplay::aClickOnTheTrackShowsTheLastSlide()
{
    QString error;
    QVERIFY2(seekTo(kLastSlideAt, &error, Hand::Click), qPrintable(error));
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the last slide"),
                 [this](const QImage &capture) {
                     const QRect strip(m_box.left() + 4, m_box.top() + 4, m_box.width() - 8, 8);
                     return ImageProbe::pixelsLike(capture, strip, kThirdSlide)
                         > strip.width() * strip.height() * 9 / 10;
                 },
                 kWaitMs),
             "after a click on the track the replay does not show the last slide");
}

void JourneyReplay::theEndIsSaidAndAClickPlaysAgainFromThere()
{
    // No slide any more; a dark panel with white words in the middle of the video.
    QVERIFY2(
        m_journey.waitForPicture(
            m_window, QStringLiteral("the end"),
            [this](const QImage &capture) {
                const QRect strip(m_box.left() + 4, m_box.top() + 4, m_box.width() - 8, 8);
                const QRect middle(m_box.center().x() - 150, m_box.center().y() - 60, 300, 120);
                for (const QRect &panel : ImageProbe::areasOf(capture, kEndPanel, middle, 16)) {
                    if (panel.width() >= 100 && panel.height() >= 30
                        && ImageProbe::pixelsLike(capture, panel, Qt::white, 60) > 30
                        && ImageProbe::pixelsLike(capture, strip, kThirdSlide) == 0)
                        return true;
                }
                return false;
            },
            kWaitMs * 2),
        "after the end the replay window does not say so over the video");

    QString error;
    QVERIFY2(seekTo(kFirstSlideAt, &error, Hand::Click), qPrintable(error));
    // It plays from there, not from the start: whenever the first slide shows, its time
    // bar is already past the seconds before the key frame the seek lands on.
    const int shortest = m_box.width() * (kFirstSlideAt - 3) / kLengthSeconds;
    int bar = -1;
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the first slide after the end"),
                 [&](const QImage &capture) {
                     const QRect strip(m_box.left() + 4, m_box.top() + 4, m_box.width() - 8, 8);
                     if (ImageProbe::pixelsLike(capture, strip, kFirstSlide)
                         <= strip.width() * strip.height() * 9 / 10)
                         return false;
                     bar = timeBarWidth(capture, m_box);
                     return true;
                 },
                 kWaitMs, 50),
             "a click on the track after the end does not show the first slide");
    QVERIFY2(bar >= shortest,
             qPrintable(QStringLiteral("after the click the recording shows its first slide with "
                                       "a time bar of %1 px: it plays from its start (the place "
                                       "chosen is %2 px along)")
                            .arg(bar)
                            .arg(shortest)));
    QVERIFY2(m_journey.waitForPicture(
                 m_window, QStringLiteral("the time bar after the end, later"),
                 [&](const QImage &capture) {
                     return timeBarWidth(capture, m_box) >= bar + m_box.width() / kLengthSeconds;
                 },
                 kWaitMs),
             "after the click the recording does not play: its time bar does not grow");
}

void JourneyReplay::closingTheWindowEndsTheProgram()
{
    // The close button is the last of the title bar's three, a light cross on its dark face.
    const QImage capture = captureReplay(QStringLiteral("the title bar"));
    const QRect titleBar(0, 0, capture.width(), kTitleBarHeight);
    const QVector<QRect> marks = ImageProbe::areasOf(capture, Qt::white, titleBar, 80, 8, 2);
    QVERIFY2(!marks.isEmpty(), "the replay window's title bar shows no buttons");
    const QRect close
        = *std::max_element(marks.cbegin(), marks.cend(),
                            [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    QVERIFY2(close.left() > capture.width() * 9 / 10, "no close button at the title bar's end");
    m_journey.screen().click(m_window.geometry.topLeft() + close.center());
    QVERIFY2(Journey::waitUntil([this] { return !m_student->isRunning(); }, kWaitMs),
             "closing the replay window does not end the program");
    QCOMPARE(m_student->exitCode(), 0);
}

QTEST_GUILESS_MAIN(JourneyReplay)
#include "tst_journey_replay.moc"
