// Drawing across processes on a private broker: the teacher's canvas in a process of its
// own (this program, started with --teacher-canvas or --teacher-pages), the student's
// canvas here or in a process that joins later (--student-canvas), each through its board
// controller, Roomcore's board manager and the MQTT channel.
#include "Forms/Board/Controller/canvascontroller.h"

#include "boarddrawing.h"

#include "../../../platform/roomcore/broker/classbroker.h"

#include "Canvas/canvascursor.h"
#include "Canvas/canvasscene.h"
#include "Canvas/ishapebase.h"
#include "Canvas/shapeids.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/syncmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>
#include <memory>

namespace {

const QString kStudent = QStringLiteral("s-2001");

// Joins the class on the broker at url as the given member.
void joinClass(const QString &url, const QString &userId, int role)
{
    DpiUtil::init();
    auto room = DataCenter::instance()->getClassroomModel();
    // The room, the credential and the user are filled in before joinChannel() at the end, which
    // starts the joining with them.
    room->liveId = QByteArray(ClassBroker::liveId()).toLongLong();
    room->syncAddress = url;
    room->shapeIdBlockSize = 100;
    // The credential belongs to the same userId that the user manager gets below; the two must
    // stay together.
    DataCenter::instance()->getConfigModel()->cookies = ClassBroker::credentialOf(userId);
    UserManager *users = UserManager::instance();
    users->setRole(role);
    users->setUserId(userId);
    users->setTeacherId(ClassBroker::teacherId());
    users->setNickName(userId);
    // Callers connect to joinedFenzChannel before they call joinClass(), so the signal cannot pass
    // unheard.
    SyncManager::instance()->joinChannel(QString::fromLatin1(ClassBroker::liveId()));
}

// What a member sees of a stroke, in page units.
QString describe(CanvasScene *scene)
{
    // Only a page with exactly one shape is described. Otherwise the count comes back, such as "0
    // items", so a repeated comparison can run while the stroke is still on its way.
    if (scene->shapeItems().size() != 1)
        return QStringLiteral("%1 items").arg(scene->shapeItems().size());
    const CanvasProtocolPtr record
        = scene->recordFromItem(IShapeBase::fromItem(scene->shapeItems().first()));
    QString text = QStringLiteral("id=%1 type=%2 color=%3")
                       .arg(record->id)
                       .arg(record->type)
                       .arg(record->color.name(QColor::HexArgb));
    for (const PointData &p : record->points)
        text += QStringLiteral(" [%1,%2 w%3]").arg(p.x).arg(p.y).arg(p.width);
    return text;
}

// The teacher's process: once in the class, draws one stroke and prints what it drew.
int runTeacher(int argc, char *argv[], const QString &url)
{
    // The drawing is done in the handler of the join signal, inside app.exec(). The process then
    // stays in its event loop until the test kills it.
    QApplication app(argc, argv);
    QWidget page;
    page.resize(620, 400);
    CanvasController controller(TeacherBoardManager::instance(), CanvasController::Side::Teacher);
    // The handler holds controller and page by reference; both live in this frame until exec()
    // returns.
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, &app, [&]() {
        controller.canvasView(&page, QStringLiteral("board"));
        controller.loadPage(0);
        controller.setPenColor(QColor::fromRgba(0xFF1E90FF));
        controller.setPenWidth(4);
        CanvasScene *scene = controller.view()->canvasScene();
        const QString id = scene->canvasId();
        const int shapeId = nextShapeId(id, 0);
        const auto own = CanvasScene::Slot::Own;
        // Type 2 and the four points are those of the "stroke" in BoardDrawing::draw(); start and
        // finish are given the same type.
        scene->startShape(id, 1, 2, shapeId, QPointF(40, 50), 4, true, own);
        scene->extendShape(id, 1, QPointF(90, 70), 4, true, own);
        scene->extendShape(id, 1, QPointF(110, 95), 4, true, own);
        scene->finishShape(id, 1, 2, QPointF(120, 110), 4, true, own);
        const QJsonObject line { { QStringLiteral("drawn"), describe(scene) } };
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        // Output to a pipe is buffered in blocks. Without the flush the line would stay here while
        // the test waits for it.
        std::fflush(stdout);
    });
    joinClass(url, ClassBroker::teacherId(), 1);
    return app.exec();
}

void printLine(const QJsonObject &line)
{
    // Compact JSON keeps one object on one line. Line breaks inside a value, such as those between
    // the shapes of a page, are written as escapes, so the reader can split at real line ends.
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// The teacher's process for a later student: draws on page 1, then on page 0, leaves the
// pencil over page 0 and prints page 0 as drawn.
int runTeacherPages(int argc, char *argv[], const QString &url)
{
    QApplication app(argc, argv);
    QWidget page;
    page.resize(620, 400);
    CanvasController controller(TeacherBoardManager::instance(), CanvasController::Side::Teacher);
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, &app, [&]() {
        controller.canvasView(&page, QStringLiteral("board"));
        controller.setPenColor(QColor::fromRgba(0xFF1E90FF));
        // Page 1 is drawn on first, so there are records of a page the later student does not
        // show. If they strayed onto its page 0, its text would have a line too many.
        controller.loadPage(1);
        BoardDrawing::draw(&controller, QStringLiteral("line"));
        controller.loadPage(0);
        // Three shapes on page 0 give three lines, which the test counts as two line breaks.
        for (const char *kind : { "stroke", "rectangle", "text" })
            BoardDrawing::draw(&controller, QString::fromLatin1(kind));
        // Type 2 is the number strokes are drawn with; the test expects the student to name the
        // cursor "pencil".
        controller.setShapeType(2);
        ICanvasControl *canvas = controller.view()->canvasControl();
        // The canvas signals are emitted by hand, as no real mouse moves over this page. They come
        // before the printed line, so a test that has read the line knows they were sent.
        emit canvas->onShowCursor(true);
        emit canvas->onSetCursorPos(nullptr, QPointF(300, 200));
        printLine({ { QStringLiteral("drawn"),
                      BoardDrawing::describePage(controller.view()->canvasScene()) } });
    });
    joinClass(url, ClassBroker::teacherId(), 1);
    return app.exec();
}

// The teacher's process that follows orders, one line each on its input: "erase" (the
// last shape drawn on page 0), "page1" (shows page 1 and draws a line), "page0" (back
// to page 0), "clear" (the page on show).  Once in the class it draws a stroke and a
// rectangle on page 0; after that and after each order it prints what its page shows.
int runTeacherSteps(int argc, char *argv[], const QString &url)
{
    QApplication app(argc, argv);
    QWidget page;
    page.resize(620, 400);
    CanvasController controller(TeacherBoardManager::instance(), CanvasController::Side::Teacher);
    // Set by the join handler and read by the "erase" order, both through a reference.
    int rectangle = 0;
    // The teacher's pen, taken again after each page switch (which gives the default pen).
    const auto pen = [&controller]() {
        controller.setPenColor(QColor::fromRgba(0xFF1E90FF));
        controller.setPenWidth(4);
    };
    const auto report = [&controller]() {
        printLine({ { QStringLiteral("page"),
                      BoardDrawing::describePage(controller.view()->canvasScene()) } });
    };
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, &app, [&]() {
        controller.canvasView(&page, QStringLiteral("board"));
        controller.loadPage(0);
        pen();
        BoardDrawing::draw(&controller, QStringLiteral("stroke"));
        rectangle = BoardDrawing::draw(&controller, QStringLiteral("rectangle"));
        report();
    });
    // Each order is answered by one report, even an unknown one, which changes nothing. The test
    // sends its first order after it has read the first report, so the canvas exists by then.
    // Going back to page 0 needs no pen(), since nothing more is drawn there.
    const auto obey = [&](const QByteArray &order) {
        CanvasScene *scene = controller.view()->canvasScene();
        if (order == "erase")
            scene->eraseShape(scene->canvasId(), rectangle, true, true);
        else if (order == "page1") {
            controller.loadPage(1);
            pen();
            BoardDrawing::draw(&controller, QStringLiteral("line"));
        } else if (order == "page0")
            controller.loadPage(0);
        else if (order == "clear")
            controller.clearBoard();
        report();
    };
    // One read may bring part of an order or several orders, so the bytes wait here for their line
    // end. "era" followed by "se\npage1\n" gives "erase", then "page1", and leaves nothing over.
    QByteArray pending;
    // Descriptor 0 is standard input, to which the test writes. The notifier puts it into the same
    // event loop as the channel, so waiting for orders does not hold up the messages.
    QSocketNotifier orders(0, QSocketNotifier::Read);
    QObject::connect(&orders, &QSocketNotifier::activated, &app, [&]() {
        char buffer[256];
        // A plain read() and no stdio: bytes held in a stdio buffer would not make the notifier
        // fire again.
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got <= 0) { // the test is gone
            // A descriptor at its end stays readable, so the notifier would go on firing until the
            // loop has stopped.
            orders.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<int>(got));
        // Takes every complete line that has gathered; what follows the last line end stays for
        // the next read.
        for (int end = pending.indexOf('\n'); end != -1; end = pending.indexOf('\n')) {
            obey(pending.left(end).trimmed());
            pending.remove(0, end + 1);
        }
    });
    joinClass(url, ClassBroker::teacherId(), 1);
    return app.exec();
}

// A student's process that joins when started: shows page 0 and prints what it shows
// there whenever that changes.
int runStudent(int argc, char *argv[], const QString &url)
{
    QApplication app(argc, argv);
    QWidget page;
    page.resize(620, 400);
    CanvasController controller(StudentBoardManager::instance(), CanvasController::Side::Student);
    QTimer watch;
    QString shown;
    // The page is polled and compared as text, so changes of the shapes and of the cursor are both
    // noticed without connecting to their signals.
    QObject::connect(&watch, &QTimer::timeout, &app, [&]() {
        CanvasScene *scene = controller.view()->canvasScene();
        // The cursor is a last line after the shapes, "cursor pencil shown" for a visible pencil;
        // when it is hidden, " shown" is left out.
        const QString now = BoardDrawing::describePage(scene) + QStringLiteral("\ncursor ")
            + scene->remoteCursor()->cursorName()
            + (scene->remoteCursor()->isVisible() ? QStringLiteral(" shown") : QString());
        // The first tick always prints, because shown starts empty and the text has at least its
        // cursor line.
        if (now != shown)
            printLine({ { QStringLiteral("shown"), now } });
        shown = now;
    });
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, &app, [&]() {
        controller.canvasView(&page, QStringLiteral("board"));
        controller.loadPage(0);
        // The timer starts only after canvasView() and loadPage(), as its handler uses the view.
        watch.start(100);
    });
    joinClass(url, kStudent, 0);
    return app.exec();
}

// The value of the key on the last line the process printed so far.
QString lastValue(QProcess &process, const QString &key, QString *value)
{
    // Reads all complete lines that are waiting, and a later one replaces an earlier. With no new
    // line *value keeps what it had, so the QTRY macros can call this again and again. A half line
    // stays in the process's buffer. A line without the key makes *value empty.
    while (process.canReadLine())
        *value = QJsonDocument::fromJson(process.readLine()).object().value(key).toString();
    return *value;
}

} // namespace

// Each test starts a broker of its own and compares texts: what the teacher's process says its
// page shows, and what the student has. The student is this process in the first and third test
// and a process of its own in the second, where it joins after the drawing is done.
class TestBoardBroker : public QObject
{
    Q_OBJECT

private slots:
    void teachersStrokeAppearsOnStudentsCanvas();
    void studentJoiningLaterSeesThePage();
    void erasureClearAndPageSwitchReachTheStudent();
};

void TestBoardBroker::teachersStrokeAppearsOnStudentsCanvas()
{
    SKIP_WITHOUT_MOSQUITTO();
    // Declared before the controller and the processes that use it, so it is destroyed after them.
    ClassBroker broker;
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));

    // The student: this process.
    QWidget page;
    // The same size as the teacher's page, so a difference in the texts cannot come from the
    // widgets.
    page.resize(620, 400);
    CanvasController student(StudentBoardManager::instance(), CanvasController::Side::Student);
    // The spy must exist before joinClass(), or an early signal would be lost.
    QSignalSpy joined(SyncManager::instance(), &SyncManager::joinedFenzChannel);
    joinClass(broker.url(), kStudent, 0);
    QVERIFY(joined.wait(15000));
    student.canvasView(&page, QStringLiteral("board"));
    // The student has joined and shows page 0 before the teacher starts, so the stroke is drawn
    // with the student already in the class.
    student.loadPage(0);
    CanvasScene *scene = student.view()->canvasScene();

    // The teacher: another process.
    QProcess teacher;
    // Log output on standard error is kept apart from the JSON lines on standard output.
    teacher.setProcessChannelMode(QProcess::SeparateChannels);
    // Starts this same test program in another role; main() takes the argument after the option as
    // the broker's address.
    teacher.start(QCoreApplication::applicationFilePath(),
                  { QStringLiteral("--teacher-canvas"), broker.url() });
    QVERIFY2(teacher.waitForStarted(), qPrintable(teacher.errorString()));
    QString drawn;
    // The lambda is called anew at each try and takes at most one line. A line without "drawn"
    // leaves the text empty, so the wait goes on. Between tries the event loop runs, which the
    // pipe and the student's channel need.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]() {
            if (teacher.canReadLine())
                drawn = QJsonDocument::fromJson(teacher.readLine())
                            .object()
                            .value(QStringLiteral("drawn"))
                            .toString();
            return !drawn.isEmpty();
        }(),
        20000);
    // describe() answers "0 items" if the teacher drew nothing, and an empty student's page would
    // match that at once.
    QVERIFY2(drawn.startsWith(QLatin1String("id=")), qPrintable(drawn));

    QTRY_COMPARE_WITH_TIMEOUT(describe(scene), drawn, 10000);
    // The teacher does not end by itself here. Waiting after the kill means that the QProcess is
    // not destroyed with its process still running.
    teacher.kill();
    teacher.waitForFinished();
}

void TestBoardBroker::studentJoiningLaterSeesThePage()
{
    SKIP_WITHOUT_MOSQUITTO();
    ClassBroker broker;
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));

    QProcess teacher;
    teacher.setProcessChannelMode(QProcess::SeparateChannels);
    teacher.start(QCoreApplication::applicationFilePath(),
                  { QStringLiteral("--teacher-pages"), broker.url() });
    QVERIFY2(teacher.waitForStarted(), qPrintable(teacher.errorString()));
    QString drawn;
    // The teacher prints only when its shapes are drawn and its cursor is set, so this wait also
    // puts the student's start after both.
    QTRY_VERIFY_WITH_TIMEOUT(!lastValue(teacher, QStringLiteral("drawn"), &drawn).isEmpty(), 20000);
    QCOMPARE(drawn.count(QLatin1Char('\n')), 2); // three shapes

    // The student comes when the drawing is done.
    QProcess student;
    student.setProcessChannelMode(QProcess::SeparateChannels);
    student.start(QCoreApplication::applicationFilePath(),
                  { QStringLiteral("--student-canvas"), broker.url() });
    QVERIFY2(student.waitForStarted(), qPrintable(student.errorString()));
    QString shown;
    // The teacher's text has no cursor line, so the one the student prints is added. "pencil" must
    // have reached a student who was not there when the cursor was set.
    const QString expected = drawn + QStringLiteral("\ncursor pencil shown");
    // The student may print half-filled pages on the way; lastValue() moves on to the newest until
    // it matches.
    QTRY_COMPARE_WITH_TIMEOUT(lastValue(student, QStringLiteral("shown"), &shown), expected, 20000);
    student.kill();
    student.waitForFinished();
    teacher.kill();
    teacher.waitForFinished();
}

void TestBoardBroker::erasureClearAndPageSwitchReachTheStudent()
{
    SKIP_WITHOUT_MOSQUITTO();
    ClassBroker broker;
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));

    // The student: this process, on page 0.
    QWidget page;
    page.resize(620, 400);
    CanvasController student(StudentBoardManager::instance(), CanvasController::Side::Student);
    QSignalSpy joined(SyncManager::instance(), &SyncManager::joinedFenzChannel);
    joinClass(broker.url(), kStudent, 0);
    QVERIFY(joined.wait(15000));
    student.canvasView(&page, QStringLiteral("board"));
    student.loadPage(0);
    CanvasScene *scene = student.view()->canvasScene();

    QProcess teacher;
    teacher.setProcessChannelMode(QProcess::SeparateChannels);
    teacher.start(QCoreApplication::applicationFilePath(),
                  { QStringLiteral("--teacher-steps"), broker.url() });
    QVERIFY2(teacher.waitForStarted(), qPrintable(teacher.errorString()));
    // Each step: the teacher's page as printed, then the student's page to match it.
    QString shown;
    // Clearing shown first means that the next text found is the answer to this order, and not the
    // report before it.
    const auto order = [&](const char *line) {
        shown.clear();
        teacher.write(line);
        teacher.write("\n");
    };
    // The first report comes without an order, once the teacher has joined and drawn.
    QTRY_VERIFY_WITH_TIMEOUT(!lastValue(teacher, QStringLiteral("page"), &shown).isEmpty(), 20000);
    QCOMPARE(shown.count(QLatin1Char('\n')), 1); // a stroke and a rectangle
    QTRY_COMPARE_WITH_TIMEOUT(BoardDrawing::describePage(scene), shown, 10000);

    order("erase");
    QTRY_VERIFY_WITH_TIMEOUT(!lastValue(teacher, QStringLiteral("page"), &shown).isEmpty(), 10000);
    QCOMPARE(shown.count(QLatin1Char('\n')), 0); // the stroke alone
    // Kept for the return to page 0 further down, when shown has long been overwritten.
    const QString pageZero = shown;
    QTRY_COMPARE_WITH_TIMEOUT(BoardDrawing::describePage(scene), pageZero, 10000);

    order("page1");
    QTRY_VERIFY_WITH_TIMEOUT(!lastValue(teacher, QStringLiteral("page"), &shown).isEmpty(), 10000);
    const QString pageOne = shown;
    // If both pages had the same text, the comparisons after the page switches would prove
    // nothing.
    QVERIFY(pageOne != pageZero);
    // The test switches the student's page itself; what is checked is that the line drawn on page
    // 1 can be seen there.
    student.loadPage(1);
    QTRY_COMPARE_WITH_TIMEOUT(BoardDrawing::describePage(scene), pageOne, 10000);

    // Back on page 0, both find it as it was left.
    order("page0");
    student.loadPage(0);
    QTRY_COMPARE_WITH_TIMEOUT(BoardDrawing::describePage(scene), pageZero, 10000);

    // The teacher's report on "page0" was not awaited. Orders are obeyed in the order sent, so the
    // teacher is on page 0 again when it clears.
    order("clear");
    QTRY_COMPARE_WITH_TIMEOUT(BoardDrawing::describePage(scene), QStringLiteral("(empty)"), 10000);
    // Page 1 keeps its drawing.
    student.loadPage(1);
    QTRY_COMPARE_WITH_TIMEOUT(BoardDrawing::describePage(scene), pageOne, 10000);
    teacher.kill();
    teacher.waitForFinished();
}

// One program plays all the roles: with a role option it becomes a teacher or student process,
// without one it runs the tests.
int main(int argc, char *argv[])
{
    // The bound leaves room for the address after an option. An option that stands last is not
    // taken as a role.
    for (int i = 1; i + 1 < argc; ++i) {
        const QString url = QString::fromLocal8Bit(argv[i + 1]);
        if (qstrcmp(argv[i], "--teacher-canvas") == 0)
            return runTeacher(argc, argv, url);
        if (qstrcmp(argv[i], "--teacher-pages") == 0)
            return runTeacherPages(argc, argv, url);
        if (qstrcmp(argv[i], "--teacher-steps") == 0)
            return runTeacherSteps(argc, argv, url);
        if (qstrcmp(argv[i], "--student-canvas") == 0)
            return runStudent(argc, argv, url);
    }
    // Created only after the roles are ruled out: each run function makes its own QApplication,
    // and a process may have just one at a time.
    QApplication app(argc, argv);
    TestBoardBroker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardbroker.moc"
