// A student's client: the controllers the factory hands out, and that nothing a student's
// board does reaches the teacher's managers.
#include "Forms/Board/Controller/canvascontrollerfactory.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "boarddrawing.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/icanvascontrol.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Gives the text form of a record with its page index, as a "shape" message carries it. The page
// travels beside the record, so the same record can be sent for a different page.
QString recordText(const CanvasProtocolBase &record, int page)
{
    IndexCanvasProtocolAlt where;
    where.pageIndex = page;
    return QString::fromStdString(CanvasProtocolBuilder::toString(record, where));
}

// Filters the journal by class name and returns entries as "Class.operation". The list stays empty
// as long as no class whose name starts with "Teacher" has been journalled.
QStringList teacherCalls()
{
    QStringList calls;
    for (const RoomJournal::Entry &call : RoomJournal::instance()->entries()) {
        if (call.className.startsWith(QLatin1String("Teacher")))
            calls.append(call.className + QLatin1Char('.') + call.operation);
    }
    return calls;
}

} // namespace

// Runs the factory and its controllers with the student's role. One case compares each factory
// getter with the student manager it must serve. Another sends teacher messages to the student's
// board, lets the student act, and then reads the journal for calls to teacher classes. The last
// case builds its own controller, so it can start from a page without a usable size. The factory
// and managers are shared by the whole process, so init() has to set the role before a case first
// asks the factory for a controller.
class TestCanvasControllerFactory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controllersServeTheStudent_data();
    void controllersServeTheStudent();
    void studentBoardCallsNoTeacherManager();
    void unsizedPageWaitsForItsLayout_data();
    void unsizedPageWaitsForItsLayout();
};

void TestCanvasControllerFactory::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    auto model = std::make_shared<ClassroomModel>();
    // With blocks of 100, the ids used below, 205 and 310, have offsets 5 and 10 within their
    // blocks.
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
}

// Qt Test calls this before init(), so the rows hold only functions. The factory is first asked in
// the test body, when the student's role is already set.
void TestCanvasControllerFactory::controllersServeTheStudent_data()
{
    using Get = CanvasController *(*)();
    // A void pointer is a type QVariant already knows. The function pointer type would have to be
    // declared as a metatype first.
    QTest::addColumn<void *>("get");
    QTest::addColumn<QObject *>("manager");
    QTest::addColumn<bool>("slides");
    // Taking the manager as a QObject pointer converts each manager to the column's exact type,
    // which the streaming into the row requires.
    const auto row = [](const char *name, Get get, QObject *manager, bool slides) {
        QTest::newRow(name) << reinterpret_cast<void *>(get) << manager << slides;
    };
    row(
        "board", []() { return CanvasControllerFactory::instance()->boardController(); },
        StudentBoardManager::instance(), false);
    // The explicit return type makes the lambda convertible to Get, whatever kind of controller
    // pointer the getter itself returns.
    row(
        "slides",
        []() -> CanvasController * { return CanvasControllerFactory::instance()->pptController(); },
        StudentPPTManager::instance(), true);
    row(
        "cloud slides",
        []() -> CanvasController * {
            return CanvasControllerFactory::instance()->cloudPPTController();
        },
        StudentCloudPPTManager::instance(), true);
    row(
        "courseware", []() { return CanvasControllerFactory::instance()->coursewareController(); },
        StudentCoursewareManager::instance(), false);
}

void TestCanvasControllerFactory::controllersServeTheStudent()
{
    QFETCH(void *, get);
    QFETCH(QObject *, manager);
    QFETCH(bool, slides);
    const auto controllerOf = reinterpret_cast<CanvasController *(*)()>(get);
    CanvasController *controller = controllerOf();
    // A second call must give the same object, not another controller on the same manager.
    QCOMPARE(controllerOf(), controller);
    QCOMPARE(static_cast<QObject *>(controller->manager()), manager);
    QVERIFY(controller->side() == CanvasController::Side::Student);
    // The cast gives null for a controller that is no slide controller, so the board and
    // courseware rows also check that they did not get one.
    QCOMPARE(qobject_cast<PPTCanvasController *>(controller) != nullptr, slides);
}

void TestCanvasControllerFactory::studentBoardCallsNoTeacherManager()
{
    // The spy exists before the first message, so a signal sent while the teacher's shapes arrive
    // is counted too.
    QSignalSpy named(TeacherBoardManager::instance(), &BoardManagerBase::OnSigRestoreCanvas);
    QWidget page;
    page.resize(620, 400);
    CanvasController *board = CanvasControllerFactory::instance()->boardController();
    board->canvasView(&page, QStringLiteral("board"));
    board->loadPage(0);
    CanvasScene *scene = board->view()->canvasScene();
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    const CanvasPenProtocol stroke(false, 205, orange,
                                   { PointData(10, 10, 4), PointData(30, 40, 4) }, 0);
    const CanvasTextProtocol text(310, QRectF(100, 50, 200, 60), QStringLiteral("a"), 40, orange,
                                  false);

    // The teacher's drawing arrives, with the teacher's cursor.
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("board"),
                                       QStringLiteral("shape"),
                                       { { "record", recordText(stroke, 0) } });
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("board"),
                                       QStringLiteral("shape"),
                                       { { "record", recordText(text, 0) } });
    RoomcoreTesting::receiveFromMember(
        QStringLiteral("t-1"), QStringLiteral("board"), QStringLiteral("cursor"),
        { { "name", "pencil" }, { "visible", true }, { "x", 300 }, { "y", 200 } });
    // There is no wait here: both shapes must be in the scene by the time the messages have been
    // handed over.
    QCOMPARE(scene->shapeItems().size(), 2);
    // The student holds the pen, draws and changes tools.
    emit StudentBoardManager::instance()->onChangePenAuth(true, 3);
    board->setShapeType(5);
    // Emitting the control's signals by hand stands in for a real pointer entering the board and
    // moving over it.
    emit board->view()->canvasControl()->onShowCursor(true);
    emit board->view()->canvasControl()->onSetCursorPos(nullptr, QPointF(10, 10));
    const int own = BoardDrawing::draw(board, QStringLiteral("rectangle"));
    board->clearBoard();
    QTest::qWait(50); // whatever the student sent has come back

    // Shows that the drawing really was sent. Without this, the empty teacher list below could
    // also mean that nothing happened at all. It also guards first(), which needs a list with an
    // entry.
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("StudentBoardManager"),
                                       QStringLiteral("addShape")));
    QCOMPARE(
        RoomcoreTesting::calls(QStringLiteral("StudentBoardManager"), QStringLiteral("addShape"))
            .first()
            .args.first()
            .toInt(),
        own);
    QCOMPARE(teacherCalls(), QStringList());
    QCOMPARE(named.size(), 0);
    // The controller comes from the factory and lives on, while the page is a local widget, so the
    // release comes before the page is destroyed.
    board->release();
}

void TestCanvasControllerFactory::unsizedPageWaitsForItsLayout_data()
{
    QTest::addColumn<bool>("givenNoRoom");
    QTest::newRow("a page given no room") << true;
    // A new widget's size is Qt's default (100 x 30), no width of a page.
    QTest::newRow("a page never given a size") << false;
}

// Checks both sides of the layout: before it the canvas is not ready and no sync is asked for,
// after it both have happened. The controller is built here rather than taken from the factory, so
// no earlier case has given it a view.
void TestCanvasControllerFactory::unsizedPageWaitsForItsLayout()
{
    QFETCH(bool, givenNoRoom);
    // A page that is not laid out yet has no width to size the canvas by.
    QWidget page;
    if (givenNoRoom)
        page.resize(0, 0);
    CanvasController controller(StudentBoardManager::instance(), CanvasController::Side::Student);
    CanvasView *view = controller.canvasView(&page, QStringLiteral("unsized"));
    QVERIFY(!view->canvasControl()->isReady(QStringLiteral("unsized")));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("StudentBoardManager"),
                                        QStringLiteral("syncBoard")));

    page.resize(620, 400);
    view->resize(620, 400);
    QVERIFY(ClassroomLayout::show(&page));

    // Readiness may need the event loop, hence the retry. The sync is then checked at once, so it
    // must have been asked for by the time the canvas is ready.
    QTRY_VERIFY(view->canvasControl()->isReady(QStringLiteral("unsized")));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("StudentBoardManager"),
                                       QStringLiteral("syncBoard")));
    // The factor is page units per scene unit: a scene 620 wide gives 1240 / 620 = 2.
    QCOMPARE(view->canvasScene()->factor(), 1240.0 / view->canvasScene()->sceneRect().width());
    // The factor check alone would also pass for a canvas sized by the default widget, with 1240 /
    // 100 = 12.4. This rules that width out.
    QVERIFY(view->canvasScene()->sceneRect().width() > 100);
}

QTEST_MAIN(TestCanvasControllerFactory)
#include "tst_canvascontrollerfactory.moc"
