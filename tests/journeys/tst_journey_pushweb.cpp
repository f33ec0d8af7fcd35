// Journey 13, a pushed web page: the teacher opens the push-web dialog from his tool box,
// where the room's list of pages waits with its first page chosen, and pushes it; his
// program asks its class server for the page's local copy, the class hears the push with
// the page's address on that server and the package that holds it, and the student's
// program shows the page, rendered, over its board, with its hide button on the page's
// right edge, which slides the page out of view.  The whole road runs on this machine:
// the pages come from the teacher's embedded class server and the student's unpacked copy.
// Driven by X input only; judged by captures, by what a watching member hears and by the
// student's log.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "toolboxmenu.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// Side by side, of other sizes than the other journeys'.
const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1290, 20, 1260, 780);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

const int kPushWebEntryFromBottom = 3;

// The push-web dialog (400 x 335, with a shadow margin around it where the window is
// translucent): the room's pages listed at the top, the orange push button at the bottom
// right.
const QSize kPushWebDialogSize(400, 335);
const int kShadowMargins = 16;
const QColor kOrange(0xEF, 0x90, 0x35);
const QSize kPushButtonAtLeast(60, 26);

// The room's first page, "Reading: fractions": a green head band across the page.
const QString kFirstPage = QStringLiteral("/classmaterial/web/reading/index.html");
const QColor kReadingHead(0x1F, 0x7A, 0x4D);

// The student's hide button at the middle of the page's right edge.
const char kHideButton[] = ":/board/res/default/board/PushWeb/pushweb_normal.png";
const QSize kHideButtonDrawn(72, 64);

bool readingPageShown(const QImage &seen)
{
    for (const QRect &area : ImageProbe::areasOf(seen, kReadingHead)) {
        if (area.width() > seen.width() / 2 && area.height() >= 60)
            return true;
    }
    return false;
}

QJsonObject bodyOf(const QJsonObject &line)
{
    return line.value(QStringLiteral("body")).toObject();
}

} // namespace

class JourneyPushWeb : public JourneyCase
{
    Q_OBJECT
public:
    JourneyPushWeb()
        : JourneyCase(QStringLiteral("pushweb"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherOpensThePushWebDialog();
    void theClassHearsThePushWithItsLocalCopy();
    void theStudentSeesThePageRendered();
    void theStudentHidesThePage();

private:
    TopWindow m_dialog;
};

void JourneyPushWeb::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyPushWeb::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyPushWeb::theTeacherOpensThePushWebDialog()
{
    ToolBoxMenu toolBox(m_journey);
    QVERIFY2(
        toolBox.choose(m_teacherRoom, kPushWebEntryFromBottom, QStringLiteral("push-web entry")),
        qPrintable(toolBox.error()));

    m_dialog = m_journey.waitForWindow(
        *m_teacher,
        [](const TopWindow &window) {
            const QSize size = window.geometry.size();
            return size == kPushWebDialogSize
                || size == kPushWebDialogSize + QSize(kShadowMargins, kShadowMargins - 2);
        },
        10000);
    QVERIFY2(m_dialog.isValid(),
             qPrintable(
                 QStringLiteral("no push-web dialog opened: %1").arg(m_journey.describeWindows())));
}

void JourneyPushWeb::theClassHearsThePushWithItsLocalCopy()
{
    QRect push;
    QVERIFY2(m_journey.waitForPicture(
                 m_dialog, QStringLiteral("teacher, push-web dialog"),
                 [&](const QImage &seen) {
                     const QRect lowerHalf(0, seen.height() / 2, seen.width(), seen.height() / 2);
                     for (const QRect &area : ImageProbe::areasOf(seen, kOrange, lowerHalf)) {
                         if (area.width() >= kPushButtonAtLeast.width()
                             && area.height() >= kPushButtonAtLeast.height())
                             push = area;
                     }
                     return !push.isNull();
                 },
                 5000),
             "the push-web dialog shows no push button");
    // The room's first page is chosen when the dialog opens.
    m_journey.screen().click(m_dialog.geometry.topLeft() + push.center());

    const QJsonObject line = m_journey.watcher()->waitFor(
        [](const QJsonObject &heard) {
            return heard.value(QStringLiteral("topic")).toString() == QLatin1String("pushweb")
                && heard.value(QStringLiteral("type")).toString() == QLatin1String("push")
                && heard.value(QStringLiteral("sender")).toString() == kTeacher;
        },
        15000);
    QVERIFY2(!line.isEmpty(),
             "the class heard no pushed page from the teacher (the teacher's "
             "server did not answer the local-copy lookup?)");
    const QJsonObject body = bodyOf(line);
    const QString url = body.value(QStringLiteral("url")).toString();
    QVERIFY2(
        QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+")).match(url).hasMatch()
            && url.endsWith(kFirstPage),
        qPrintable(QStringLiteral("the pushed page is not the room's first page on the "
                                  "teacher's class server: %1")
                       .arg(url)));
    const QJsonObject local = body.value(QStringLiteral("local")).toObject();
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                     .match(local.value(QStringLiteral("zipMd5")).toString())
                     .hasMatch()
                 && local.value(QStringLiteral("localUrl")).toString()
                     == QLatin1String("/index.html"),
             "the push names no local copy of the page");
}

void JourneyPushWeb::theStudentSeesThePageRendered()
{
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, the pushed page"),
                                      readingPageShown, 20000, 250),
             "the student's window does not show the pushed page's green head");
    // The page came from the student's own unpacked copy of the package.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(QRegularExpression(QStringLiteral(
                         "push web page loaded: 1 /.*/ppt/[0-9A-F]{32}/index\\.html")));
                 },
                 10000, 250),
             "the student's log tells of no page loaded from the unpacked package");
    m_journey.capture(m_teacherRoom, QStringLiteral("teacher, pushing"));
}

void JourneyPushWeb::theStudentHidesThePage()
{
    const QImage hide = ImageProbe::resourceImage(QLatin1String(kHideButton), kHideButtonDrawn);
    QRect button;
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the hide button"),
                 [&](const QImage &seen) {
                     const QRect rightEdge(seen.width() - 2 * kHideButtonDrawn.width(), 0,
                                           2 * kHideButtonDrawn.width(), seen.height());
                     button = ImageProbe::findIcon(seen, hide, rightEdge);
                     return !button.isNull();
                 },
                 5000),
             "the student's pushed page shows no hide button on its right edge");
    m_journey.screen().click(m_studentRoom.geometry.topLeft() + button.center());
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the page slid away"),
                 [](const QImage &seen) {
                     // Gone to the last pixel, not on its way out.
                     for (const QRect &area : ImageProbe::areasOf(seen, kReadingHead)) {
                         if (area.height() >= 60)
                             return false;
                     }
                     return true;
                 },
                 5000, 100),
             "the student's hide button does not slide the pushed page away");
}

QTEST_MAIN(JourneyPushWeb)
#include "tst_journey_pushweb.moc"
