// The teacher's board and a student's board in one process, each through its controller
// and its role's board manager on the loopback channel: pages, restores, the cursor.
#include "Forms/Board/Controller/canvascontroller.h"

#include "boarddrawing.h"

#include "Canvas/canvascursor.h"
#include "Canvas/canvasresource.h"
#include "Canvas/canvasscene.h"
#include "Canvas/icanvascontrol.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"
#include "widgets/onlyitem.h"

#include <QCoreApplication>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using BoardDrawing::describePage;
using BoardDrawing::draw;

namespace {

// Returns the standard string that onRestoreCanvasData takes in its map. Callers that send the
// record as a message convert it to a QString.
std::string recordText(const CanvasProtocolBase &record, int page)
{
    IndexCanvasProtocolAlt where;
    where.pageIndex = page;
    return CanvasProtocolBuilder::toString(record, where);
}

// Where the remote cursor points, in scene units: the hot spot of its picture (the
// picture keeps its pixel size whatever the view's scale).
QPointF cursorTip(CanvasCursor *cursor)
{
    const QMap<QString, QPointF> hotSpots { { QStringLiteral("cursor"), QPointF(0, 0) },
                                            { QStringLiteral("pencil"), QPointF(0, 20) },
                                            { QStringLiteral("eraser"), QPointF(5, 20) } };
    // A cursor name outside the table gets a point far off the page, so a comparison with an
    // expected position fails instead of passing by chance.
    const QPointF spot = hotSpots.value(cursor->cursorName(), QPointF(-1000, -1000));
    const double viewScale = cursor->scene()->views().first()->transform().m11();
    // The hot spot is in pixels, so it is divided by the view's scale to get scene units. With a
    // DPI factor of 1 and a scale of 2, the pencil's (0, 20) adds (0, 10) to the position. The
    // scene must have a view, since first() is called on its list.
    return cursor->pos() + spot * CanvasResource::instance()->dpiFactor() / viewScale;
}

} // namespace

// Drives a teacher's and a student's controller side by side and compares their scenes as text.
// What is done on the teacher's board goes through the teacher's manager and the channel to the
// student's manager, which passes it to the student's controller. Arrival takes turns of the event
// loop, so the cases retry, or call roundTrip() to know that earlier messages are through. Both
// controllers share the process-wide managers, user and class model, which init() sets up afresh
// before each row.
class TestCanvasControllerPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void drawingReachesOnlyItsPage_data();
    void drawingReachesOnlyItsPage();
    void pageSwitchAndBackRestores_data();
    void pageSwitchAndBackRestores();
    void clearingOnePageKeepsTheOthers();
    void remoteCursorFollows_data();
    void remoteCursorFollows();
    void studentJoiningLaterSeesTheCursor();
    void drawerIsNamedByIdOffset_data();
    void drawerIsNamedByIdOffset();
    void pageSwitchNamesOnlyThatPagesDrawers_data();
    void pageSwitchNamesOnlyThatPagesDrawers();

private:
    void loadBoth(int page);
    // Draws a rectangle on the teacher's page and waits until the student has it: what
    // was sent before has arrived too.
    void roundTrip();
    CanvasScene *teacherScene() const { return m_teacher->view()->canvasScene(); }
    CanvasScene *studentScene() const { return m_student->view()->canvasScene(); }

    // Holds the image file for the whole run and removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_imagePath;
    // The pages are declared before the controllers, so they outlive them even if cleanup() has
    // not run.
    std::unique_ptr<QWidget> m_teacherPage;
    std::unique_ptr<QWidget> m_studentPage;
    std::unique_ptr<CanvasController> m_teacher;
    std::unique_ptr<CanvasController> m_student;
};

void TestCanvasControllerPages::initTestCase()
{
    // Lets the pointer type be carried in a QVariant and in queued signals, which look the type up
    // by name at run time.
    qRegisterMetaType<CanvasProtocolPtr>();
    m_imagePath = BoardDrawing::writeImage(m_dir.path());
}

void TestCanvasControllerPages::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    // A new model for each row, so a block size changed by one row does not reach the next.
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);

    m_teacherPage = std::make_unique<QWidget>();
    m_teacherPage->resize(620, 400);
    m_studentPage = std::make_unique<QWidget>();
    m_studentPage->resize(620, 400);
    m_teacher = std::make_unique<CanvasController>(TeacherBoardManager::instance(),
                                                   CanvasController::Side::Teacher);
    m_student = std::make_unique<CanvasController>(StudentBoardManager::instance(),
                                                   CanvasController::Side::Student);
    // Static, so the number keeps rising over all cases and rows: the prefixes are pages1, pages2
    // and so on.
    static int run = 0;
    const QString prefix = QStringLiteral("pages%1").arg(++run); // fresh shape ids per case
    QVERIFY(m_teacher->canvasView(m_teacherPage.get(), prefix));
    QVERIFY(m_student->canvasView(m_studentPage.get(), prefix));
    // Both boards start on page 0, and the cases that draw without loading a page rely on it.
    loadBoth(0);
    m_teacher->setPenColor(QColor::fromRgba(0xFF1E90FF));
    m_teacher->setPenWidth(4);
}

// The controllers go first, while the pages that hold their views still exist.
void TestCanvasControllerPages::cleanup()
{
    m_teacher.reset();
    m_student.reset();
    m_teacherPage.reset();
    m_studentPage.reset();
}

// Loads the page on each side itself, so that a case can also move the teacher alone and leave the
// student where it is.
void TestCanvasControllerPages::loadBoth(int page)
{
    m_teacher->loadPage(page);
    m_student->loadPage(page);
}

// Both boards must show the same page, or the student's scene would not show the rectangle and the
// retry would time out. The rectangle stays on the page, so callers that need the page's final
// description take it after this call.
void TestCanvasControllerPages::roundTrip()
{
    const int id = draw(m_teacher.get(), QStringLiteral("rectangle"));
    QTRY_COMPARE(BoardDrawing::describe(studentScene(), id),
                 BoardDrawing::describe(teacherScene(), id));
}

void TestCanvasControllerPages::drawingReachesOnlyItsPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("then"); // what the teacher does to it on another page
    // Six kinds with three actions each give 18 rows. Moving is added below for text and image
    // only, which makes 20.
    for (const char *kind : { "stroke", "line", "ellipse", "rectangle", "text", "image" }) {
        QTest::addRow("%s drawn", kind) << QString::fromLatin1(kind) << "draw";
        QTest::addRow("%s erased", kind) << QString::fromLatin1(kind) << "erase";
        QTest::addRow("page of %s cleared", kind) << QString::fromLatin1(kind) << "clear";
    }
    QTest::newRow("text moved") << "text"
                                << "move";
    QTest::newRow("image moved") << "image"
                                 << "move";
}

// Draws on page 1, then acts on page 2 with the student still on page 1. Because the ids repeat, a
// message applied without regard to its page would change or remove the student's shape of the
// same id.
void TestCanvasControllerPages::drawingReachesOnlyItsPage()
{
    QFETCH(QString, kind);
    QFETCH(QString, then);
    loadBoth(1);
    draw(m_teacher.get(), kind, m_imagePath);
    // Two empty pages would also compare equal, so the teacher's page is first shown to hold
    // something.
    QVERIFY(describePage(teacherScene()) != QLatin1String("(empty)"));
    QTRY_COMPARE(describePage(studentScene()), describePage(teacherScene()));
    const QString pageOne = describePage(studentScene());

    // The teacher moves on to page 2, where shape ids start again from the same number.
    m_teacher->loadPage(2);
    const int id = draw(m_teacher.get(), kind, m_imagePath);
    if (then == QLatin1String("erase"))
        teacherScene()->eraseShape(teacherScene()->canvasId(), id, true, true);
    else if (then == QLatin1String("move"))
        BoardDrawing::move(teacherScene(), id);
    else if (then == QLatin1String("clear"))
        m_teacher->clearBoard();
    m_teacher->loadPage(1);
    // The rectangle is sent after everything done on page 2, so once it is there, those messages
    // have been handled as well.
    roundTrip();

    // Page 1 on the student's board as it was, with the last rectangle.
    QCOMPARE(describePage(studentScene()), describePage(teacherScene()));
    // The page now holds one more rectangle than the saved text, so the old description has to be
    // contained, not equal.
    QVERIFY(describePage(studentScene()).contains(pageOne));
}

void TestCanvasControllerPages::pageSwitchAndBackRestores_data()
{
    QTest::addColumn<bool>("teacherSide");
    QTest::newRow("student's board") << false;
    QTest::newRow("teacher's board") << true;
}

void TestCanvasControllerPages::pageSwitchAndBackRestores()
{
    QFETCH(bool, teacherSide);
    // The scene object stays the same over page switches and only its shapes change, so one
    // pointer serves the whole case.
    CanvasScene *const scene = teacherSide ? teacherScene() : studentScene();
    draw(m_teacher.get(), QStringLiteral("stroke"));
    draw(m_teacher.get(), QStringLiteral("text"));
    const int moved = draw(m_teacher.get(), QStringLiteral("image"), m_imagePath);
    BoardDrawing::move(teacherScene(), moved);
    const int erased = draw(m_teacher.get(), QStringLiteral("ellipse"));
    // The moved image and the erased ellipse make the restore prove more than the first drawing:
    // the image must return at its new place and the ellipse must not return.
    teacherScene()->eraseShape(teacherScene()->canvasId(), erased, true, true);
    roundTrip();
    const QString pageZero = describePage(teacherScene());
    QCOMPARE(describePage(studentScene()), pageZero);

    loadBoth(1);
    // Checked without waiting: the shapes of page 0 have to be gone as soon as the new page is
    // loaded.
    QCOMPARE(describePage(scene), QStringLiteral("(empty)"));
    draw(m_teacher.get(), QStringLiteral("line"));
    roundTrip();
    const QString pageOne = describePage(teacherScene());

    loadBoth(0);
    // The restored shapes arrive through the event loop, so the comparison is retried. The same
    // holds for the second switch.
    QTRY_COMPARE(describePage(scene), pageZero);
    loadBoth(1);
    QTRY_COMPARE(describePage(scene), pageOne);
}

// Clears page 1 while page 0 holds a text and a rectangle, then visits both pages again to see
// that only page 1 lost its drawing.
void TestCanvasControllerPages::clearingOnePageKeepsTheOthers()
{
    draw(m_teacher.get(), QStringLiteral("text"));
    roundTrip();
    const QString pageZero = describePage(teacherScene());
    loadBoth(1);
    draw(m_teacher.get(), QStringLiteral("line"));
    roundTrip();

    m_teacher->clearBoard();

    QTRY_COMPARE(describePage(studentScene()), QStringLiteral("(empty)"));
    // One clear must lead to exactly one call for the page. The check after it makes sure that the
    // call for the whole board was not used.
    QCOMPARE(
        RoomcoreTesting::calls(QStringLiteral("TeacherBoardManager"), QStringLiteral("clearBoard"))
            .size(),
        1);
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("TeacherBoardManager"),
                                        QStringLiteral("clearAllBoard")));
    loadBoth(0);
    QTRY_COMPARE(describePage(studentScene()), pageZero);
    QTRY_COMPARE(describePage(teacherScene()), pageZero);
    loadBoth(1);
    QTest::qWait(50); // the restore comes from the event loop; page 1 stays empty
    QCOMPARE(describePage(studentScene()), QStringLiteral("(empty)"));
}

void TestCanvasControllerPages::remoteCursorFollows_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("cursor");
    // The student starts from the pencil.
    QTest::newRow("select") << 0 << "cursor";
    QTest::newRow("eraser") << 1 << "eraser";
    QTest::newRow("pen") << 2 << "pencil";
    // Tools 3 to 6 leave the remote picture alone, so these rows expect the pencil that the test
    // sets beforehand.
    QTest::newRow("line: no change") << 3 << "pencil";
    QTest::newRow("ellipse: no change") << 4 << "pencil";
    QTest::newRow("rectangle: no change") << 5 << "pencil";
    QTest::newRow("image: no change") << 6 << "pencil";
    QTest::newRow("text") << 7 << "cursor";
    QTest::newRow("mouse") << 9 << "cursor";
}

void TestCanvasControllerPages::remoteCursorFollows()
{
    QFETCH(int, tool);
    QFETCH(QString, cursor);
    CanvasCursor *remote = OnlyItem::in<CanvasCursor>(studentScene());
    // Starts each row from a known picture. Waiting for it here keeps a late pencil message from
    // being mistaken for the effect of the tool under test.
    m_teacher->setShapeType(2);
    QTRY_COMPARE(remote->cursorName(), QStringLiteral("pencil"));
    // Choosing a tool alone must not show the cursor; that takes the pointer entering the board.
    QVERIFY(!remote->isVisible());

    m_teacher->setShapeType(tool);
    // The pointer enters the teacher's board and moves over it.
    ICanvasControl *canvas = m_teacher->view()->canvasControl();
    emit canvas->onShowCursor(true);
    emit canvas->onSetCursorPos(m_teacher->view(), QPointF(620, 100));

    QTRY_VERIFY(remote->isVisible());
    // The pointer travels in page units: on the student's canvas, 620 units wide as the
    // page is 1240 units, the point lies at (620 / 2, 100 / 2).
    QCOMPARE(studentScene()->sceneRect().size(), QSizeF(620, 400));
    QTRY_COMPARE(cursorTip(remote), QPointF(310, 50));
    // No retry is needed: the tool was changed before the pointer moved, so its message has
    // arrived once the position has.
    QCOMPARE(remote->cursorName(), cursor);

    emit canvas->onShowCursor(false);
    QTRY_VERIFY(!remote->isVisible());
}

// Sends the cursor state first and opens another student's board afterwards. That board missed the
// messages, so it can only show the cursor from state kept on the student's side.
void TestCanvasControllerPages::studentJoiningLaterSeesTheCursor()
{
    m_teacher->setShapeType(1);
    emit m_teacher->view()->canvasControl()->onShowCursor(true);
    emit m_teacher->view()->canvasControl()->onSetCursorPos(nullptr, QPointF(620, 300));
    // Makes sure the cursor messages have reached the student's side before the late board opens.
    roundTrip();

    // A board that opens now.
    QWidget page;
    page.resize(620, 400);
    // Declared after the page, so it is destroyed before it.
    CanvasController late(StudentBoardManager::instance(), CanvasController::Side::Student);
    late.canvasView(&page, QStringLiteral("late"));
    CanvasCursor *remote = OnlyItem::in<CanvasCursor>(late.view()->canvasScene());

    // Picture, visibility and position are checked without a retry, so they must be in place when
    // canvasView() returns.
    QVERIFY(remote->isVisible());
    QCOMPARE(remote->cursorName(), QStringLiteral("eraser"));
    // (620 / 2, 300 / 2) on the canvas of half a page unit per pixel.
    QCOMPARE(late.view()->canvasScene()->sceneRect().size(), QSizeF(620, 400));
    QCOMPARE(cursorTip(remote), QPointF(310, 150));
}

void TestCanvasControllerPages::drawerIsNamedByIdOffset_data()
{
    QTest::addColumn<int>("blockSize");
    // Each entry is the drawer's index and a whole-number position. Stroke 205 gives 205 % 100 = 5
    // and its last point (30.7, 40.2), cut to (30, 40). Text 310 gives 10 and its lower right
    // corner (100 + 200, 50 + 60.5), cut to (300, 110). With block size 0 the index is 0 for both.
    QTest::addColumn<QList<QVariantList>>("named");
    // The stroke of page 3 (id 407) is not named: page 0 is on show.
    QTest::newRow("blocks of 100")
        << 100 << QList<QVariantList> { { 5, 30, 40 }, { 10, 300, 110 } };
    // No block size in the class: every id is the teacher's block.
    QTest::newRow("no block size") << 0 << QList<QVariantList> { { 0, 30, 40 }, { 0, 300, 110 } };
}

// Restores five records in one call. Only the stroke and the first text are to be named: the text
// built with true as its last argument and the pen record of type 3 are drawn but give no name.
void TestCanvasControllerPages::drawerIsNamedByIdOffset()
{
    QFETCH(int, blockSize);
    QFETCH(QList<QVariantList>, named);
    // Set before the restore, because the index is worked out from the block size when the drawers
    // are named.
    DataCenter::instance()->getClassroomModel()->shapeIdBlockSize = blockSize;
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    CanvasPenProtocol stroke(false, 205, orange, { PointData(10, 10, 4), PointData(30.7, 40.2, 4) },
                             0);
    CanvasTextProtocol text(310, QRectF(100, 50, 200, 60.5), QStringLiteral("a"), 40, orange,
                            false);
    CanvasTextProtocol touched(311, QRectF(100, 50, 200, 60), QStringLiteral("b"), 40, orange,
                               true);
    CanvasPenProtocol line(false, 312, orange, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    CanvasPenProtocol otherPage(false, 407, orange, { PointData(12.9, 13.1, 4) }, 0);
    QSignalSpy shown(TeacherBoardManager::instance(), &BoardManagerBase::OnSigRestoreCanvas);

    m_teacher->onRestoreCanvasData({ { "1", recordText(stroke, 0) },
                                     { "2", recordText(text, 0) },
                                     { "3", recordText(touched, 0) },
                                     { "4", recordText(line, 0) },
                                     { "5", recordText(otherPage, 3) } });

    // A spy is a list of argument lists, so it compares directly with the expected rows, including
    // their number and order.
    QCOMPARE(shown, named);
    // Page 0's shapes are on the board, page 3's wait for their page.
    QCOMPARE(teacherScene()->shapeItems().size(), 4);
}

void TestCanvasControllerPages::pageSwitchNamesOnlyThatPagesDrawers_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<QList<QVariantList>>("named");
    // Stroke 407 gives 407 % 100 = 7 and the point (12.9, 13.1) cut to (12, 13). Text 512 gives 12
    // and the corner (300, 110).
    QTest::newRow("page of two drawers")
        << 1 << 2 << QList<QVariantList> { { 7, 12, 13 }, { 12, 300, 110 } };
    QTest::newRow("page without drawing") << 2 << 0 << QList<QVariantList> {};
}

// Fills pages 0 and 1 with students' shapes, switches the teacher's page and checks which drawers
// are named. An entry of { 5, 30, 40 } would mean that the stroke of page 0 had been named as
// well.
void TestCanvasControllerPages::pageSwitchNamesOnlyThatPagesDrawers()
{
    QFETCH(int, page);
    QFETCH(int, shapes);
    QFETCH(QList<QVariantList>, named);
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    const CanvasPenProtocol pageZero(false, 205, orange, { PointData(30, 40, 4) }, 0);
    const CanvasPenProtocol pageOne(false, 407, orange, { PointData(12.9, 13.1, 4) }, 0);
    const CanvasTextProtocol textOne(512, QRectF(100, 50, 200, 60), QStringLiteral("a"), 40, orange,
                                     false);
    // Students drew on pages 0 and 1 (the teacher shows page 0), each holding the pen
    // whose index numbers its shapes.
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    // The records are of different types, so the list holds base pointers; copies of the base
    // class would lose the stroke and text data.
    for (const auto &[record, onPage] :
         { std::pair<const CanvasProtocolBase *, int> { &pageZero, 0 },
           { &pageOne, 1 },
           { &textOne, 1 } }) {
        // Gives the pen that fits the id: 205 becomes pen 5, held by student s-5.
        const int pen = record->id % 100;
        const QString student = QStringLiteral("s-%1").arg(pen);
        // The pen is granted before the shape is sent, so each shape comes from a student who
        // holds it at that moment.
        RoomcoreTesting::receiveFromMember(
            QStringLiteral("t-1"), QStringLiteral("board"), QStringLiteral("penauth"),
            { { "userId", student }, { "authorised", true }, { "index", pen } });
        RoomcoreTesting::receiveFromMember(
            student, QStringLiteral("board"), QStringLiteral("shape"),
            { { "record", QString::fromStdString(recordText(*record, onPage)) } });
    }
    // Only the stroke of page 0 is on show; the two records of page 1 must not appear there.
    QCOMPARE(teacherScene()->shapeItems().size(), 1);
    // Lets pending restores finish before the spies exist, so that the count of 1 below belongs to
    // the page switch alone.
    QCoreApplication::processEvents(); // the restores asked for while page 0 was set up
    QSignalSpy shown(TeacherBoardManager::instance(), &BoardManagerBase::OnSigRestoreCanvas);
    QSignalSpy restored(TeacherBoardManager::instance(), &ICanvasManager::onRestoreCanvasData);

    m_teacher->loadPage(page);

    // The page's drawing comes back with the whole board's.
    QTRY_COMPARE(restored.count(), 1);
    QCOMPARE(teacherScene()->shapeItems().size(), shapes);
    // Compared after the restore has arrived, so names given by the switch and by the restored
    // data are both counted. Each drawer of the page must appear once.
    QCOMPARE(shown, named);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestCanvasControllerPages)
#include "tst_canvascontrollerpages.moc"
