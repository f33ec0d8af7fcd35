// Journey 13, a pushed web page: the teacher opens the push-web dialog from his tool box,
// where the room's list of pages waits with its first page chosen, and pushes it; his
// program asks its class server for the page's local copy, the class hears the push with
// the page's address on that server and the package that holds it, and the student's
// program shows the page, rendered, over its board.  The whole road runs on this machine:
// the pages come from the teacher's embedded class server and the student's unpacked copy.
// Driven by X input only; judged by captures, by what a watching member hears and by the
// student's log.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journey.h"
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

QJsonObject bodyOf(const QJsonObject &line)
{
    return line.value(QStringLiteral("body")).toObject();
}

} // namespace

class JourneyPushWeb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bothEnter();
    void theTeacherOpensThePushWebDialog();
    void theClassHearsThePushWithItsLocalCopy();
    void theStudentSeesThePageRendered();

private:
    Journey m_journey { QStringLiteral("pushweb") };
    ClassroomEntry m_entry { m_journey };
    ClassClient *m_teacher = nullptr;
    ClassClient *m_student = nullptr;
    TopWindow m_teacherRoom;
    TopWindow m_studentRoom;
    TopWindow m_dialog;
};

void JourneyPushWeb::initTestCase()
{
    QVERIFY2(m_journey.startDisplay() && m_journey.startBroker() && m_journey.startWatcher(),
             qPrintable(m_journey.error()));
    m_teacher = m_journey.startClient(ClientSpec::teacher(kTeacherPlace));
    QVERIFY2(m_teacher, qPrintable(m_journey.error()));
    m_student = m_journey.startClient(
        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace));
    QVERIFY2(m_student, qPrintable(m_journey.error()));
}

void JourneyPushWeb::init()
{
    if (!m_journey.beginStep(QString::fromLatin1(QTest::currentTestFunction())))
        QSKIP("an earlier step of the journey failed");
}

void JourneyPushWeb::cleanup()
{
    m_journey.endStep(QTest::currentTestFailed());
}

void JourneyPushWeb::bothEnter()
{
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    m_studentRoom = m_entry.enter(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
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
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the pushed page"),
                 [&](const QImage &seen) {
                     for (const QRect &area : ImageProbe::areasOf(seen, kReadingHead)) {
                         if (area.width() > seen.width() / 2 && area.height() >= 60)
                             return true;
                     }
                     return false;
                 },
                 20000, 250),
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

QTEST_MAIN(JourneyPushWeb)
#include "tst_journey_pushweb.moc"
