// The whole road of a drawing in one process: the teacher's canvas, its controller,
// Roomcore's board manager and loopback channel, and a student's controller that replays
// what arrives on a second canvas.
#include "Forms/Board/Controller/canvascontroller.h"

#include "boarddrawing.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapeids.h"
#include "Canvas/shapetext.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/syncchannel.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

using BoardDrawing::describe;
using BoardDrawing::itemWithId;

// Makes the text form in which a controller receives a record. The page goes in beside the record,
// and it decides whether a controller showing page 0 takes it.
std::string recordText(const CanvasProtocolBase &record, int page)
{
    IndexCanvasProtocolAlt where;
    where.pageIndex = page;
    return CanvasProtocolBuilder::toString(record, where);
}

// Keeps what is sent until the test lets it arrive, as a slow network would; and hands
// over stored messages the way a member finds them when it joins.
class HeldTransport : public ISyncTransport
{
public:
    // Nothing is delivered here; a frame waits until release() is called.
    void send(const QByteArray &frame) override { m_held.append(frame); }
    int heldCount() const { return m_held.size(); }
    // Lets the oldest frames arrive (all of them by default).
    void release(int count = -1)
    {
        // The frames are taken out of m_held before the first is delivered, so a send() set off by
        // a delivery joins the held ones and does not disturb the loop. With three held,
        // release(1) delivers the oldest and keeps two.
        const QList<QByteArray> frames = count < 0 ? m_held : m_held.mid(0, count);
        m_held = count < 0 ? QList<QByteArray>() : m_held.mid(count);
        for (const QByteArray &frame : frames)
            deliver(frame);
    }
    void arriveStored(const QVector<QByteArray> &frames)
    {
        // These frames go past m_held and arrive in one call, each with a default Origin.
        QVector<Incoming> incoming;
        for (const QByteArray &frame : frames)
            incoming.append(Incoming { frame, Origin() });
        deliverStored(incoming);
    }

private:
    // The oldest frame is first, so frames arrive in the order they were sent.
    QList<QByteArray> m_held;
};

} // namespace

// Two controllers live in one process, one on the teacher's board manager and one on the
// student's. Most tests draw on the teacher's canvas and wait for the student's; some call the
// student's slots directly with records they have built. The user, the class model and the channel
// are shared by both sides.
class TestCanvasController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void drawingArrivesOnTheOtherCanvas_data();
    void drawingArrivesOnTheOtherCanvas();
    void erasingAndClearingArrive();
    void undoIsTakenBackOnBothCanvases_data();
    void undoIsTakenBackOnBothCanvases();
    void undoStopsAfterTwentySteps();
    void remoteStrokeLeavesTheOwnPenAlone();
    void eraseInABatchDoesNotStopTheRest_data();
    void eraseInABatchDoesNotStopTheRest();
    void otherPagesAndBadRecordsAreDropped();
    void laterRecordsComeAfterWaitingPoints_data();
    void laterRecordsComeAfterWaitingPoints();
    void ownEchoChangesNothing_data();
    void ownEchoChangesNothing();
    void ownRecordsOfAnEarlierRunAreDrawnAtJoin();
    void boardMessageWithoutRecordIsDropped_data();
    void boardMessageWithoutRecordIsDropped();

private:
    // A shape of the given kind drawn on the teacher's canvas the way the tools draw it.
    int draw(const QString &kind);
    // Valid only between init() and cleanup(), which make and remove the controllers.
    CanvasScene *teacherScene() const { return m_teacher->view()->canvasScene(); }
    CanvasScene *studentScene() const { return m_student->view()->canvasScene(); }

    QTemporaryDir m_dir;
    QString m_imagePath;
    // The pages are declared before the controllers, so the controllers, which were given these
    // widgets, are destroyed first.
    std::unique_ptr<QWidget> m_teacherPage;
    std::unique_ptr<QWidget> m_studentPage;
    std::unique_ptr<CanvasController> m_teacher;
    std::unique_ptr<CanvasController> m_student;
};

void TestCanvasController::initTestCase()
{
    // Registers the record pointer as a meta type, which Qt needs to carry it through queued
    // signals and signal spies.
    qRegisterMetaType<CanvasProtocolPtr>();
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    m_imagePath = m_dir.filePath(QStringLiteral("picture.png"));
    // Checked here, because the image rows of the later tests draw from this file.
    QVERIFY(image.save(m_imagePath));
}

void TestCanvasController::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    // There is one user manager for the whole process, so the student's controller also runs with
    // role 1 and the id "t-1".
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("t-1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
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
    // init() runs before every data row, so each row gets its own prefix: "board1", "board2" and
    // so on. Both controllers are given the same one.
    static int run = 0;
    const QString prefix = QStringLiteral("board%1").arg(++run); // fresh shape ids per case
    QVERIFY(m_teacher->canvasView(m_teacherPage.get(), prefix));
    QVERIFY(m_student->canvasView(m_studentPage.get(), prefix));
    // Checked before loadPage(), so that a canvas that is not ready fails here and not in the
    // middle of a test.
    QVERIFY(m_teacher->view()->canvasControl()->isReady(prefix));
    m_teacher->loadPage(0);
    m_student->loadPage(0);
    // The pen is set after the page is loaded. remoteStrokeLeavesTheOwnPenAlone() looks for this
    // colour and for width 4 on the student's canvas.
    m_teacher->setPenColor(QColor::fromRgba(0xFF1E90FF));
    m_teacher->setPenWidth(4);
}

void TestCanvasController::cleanup()
{
    // The same order as the members' own destruction: controllers first, then the widgets they
    // were given.
    m_teacher.reset();
    m_student.reset();
    m_teacherPage.reset();
    m_studentPage.reset();
}

int TestCanvasController::draw(const QString &kind)
{
    CanvasScene *scene = teacherScene();
    const QString canvasId = scene->canvasId();
    // Fetched for every kind, but an image does not use it and returns the id found on its item.
    const int id = nextShapeId(canvasId, 0);
    // A press, two moves and a release, with the same points for each type, so the kinds differ
    // only in what the scene makes of them. The width is that of the scene's pen.
    const auto drag = [&](int type) {
        scene->startShape(canvasId, 1, type, id, QPointF(40, 50), scene->penWidth(), true,
                          CanvasScene::Slot::Own);
        scene->extendShape(canvasId, 1, QPointF(90, 70), scene->penWidth(), true,
                           CanvasScene::Slot::Own);
        scene->extendShape(canvasId, 1, QPointF(110, 95), scene->penWidth(), true,
                           CanvasScene::Slot::Own);
        scene->finishShape(canvasId, 1, type, QPointF(120, 110), scene->penWidth(), true,
                           CanvasScene::Slot::Own);
    };
    if (kind == QLatin1String("stroke")) {
        drag(2);
    } else if (kind == QLatin1String("line")) {
        drag(3);
    } else if (kind == QLatin1String("ellipse")) {
        drag(4);
    } else if (kind == QLatin1String("rectangle")) {
        drag(5);
    } else if (kind == QLatin1String("text")) {
        // The cast relies on type 7 giving a ShapeText. Text and position are in place before
        // adoptItem() and commitShape(), so the committed shape is complete.
        auto *text = static_cast<ShapeText *>(scene->createShape(7, 1, id));
        text->setText(QStringLiteral("x = 42"));
        text->setPos(30, 60);
        scene->adoptItem(1, text);
        scene->commitShape(text, true);
    } else if (kind == QLatin1String("image")) {
        m_teacher->addImage(m_imagePath, QStringLiteral("https://img.example/picture.png"));
        // Reads the id from the last shape item, so the image must be in the scene when addImage()
        // returns.
        return IShapeBase::fromItem(scene->shapeItems().last())->id();
    }
    return id;
}

void TestCanvasController::drawingArrivesOnTheOtherCanvas_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "stroke", "line", "ellipse", "rectangle", "text", "image" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestCanvasController::drawingArrivesOnTheOtherCanvas()
{
    QFETCH(QString, kind);
    const int id = draw(kind);
    const QString drawn = describe(teacherScene(), id);
    // Without this check two canvases that both say "none" would count as equal.
    QVERIFY(drawn != QLatin1String("none"));
    // The loopback delivers from the event loop, so the student's side is compared again until it
    // matches.
    QTRY_COMPARE(describe(studentScene(), id), drawn);
    // Counted after the shape has arrived: the same id must not leave a second item behind.
    QCOMPARE(studentScene()->shapeItems().size(), 1);
    // The teacher's own echo adds nothing on the teacher's canvas.
    QCOMPARE(teacherScene()->shapeItems().size(), 1);
}

void TestCanvasController::erasingAndClearingArrive()
{
    const int line = draw(QStringLiteral("line"));
    const int text = draw(QStringLiteral("text"));
    // Both shapes must be on the student's page first, or the "none" below would be true before
    // the line ever came.
    QTRY_COMPARE(studentScene()->shapeItems().size(), 2);

    teacherScene()->eraseShape(teacherScene()->canvasId(), line, true, true);
    QTRY_COMPARE(describe(studentScene(), line), QStringLiteral("none"));
    // The erasure names one id, so the text must stay.
    QVERIFY(describe(studentScene(), text) != QStringLiteral("none"));

    // The stroke brings the page back to two shapes, so the clearing has more than one to remove.
    draw(QStringLiteral("stroke"));
    QTRY_COMPARE(studentScene()->shapeItems().size(), 2);
    m_teacher->clearBoard();
    // The teacher's own page is empty as soon as clearBoard() returns; the student's follows
    // through the event loop.
    QVERIFY(teacherScene()->shapeItems().isEmpty());
    QTRY_VERIFY(studentScene()->shapeItems().isEmpty());
}

void TestCanvasController::undoIsTakenBackOnBothCanvases_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("erasedFirst");
    // Six kinds, each taken back once as a drawing and once as an erasure, make twelve rows.
    for (const char *kind : { "stroke", "line", "ellipse", "rectangle", "text", "image" }) {
        QTest::addRow("drawn %s", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("erased %s", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestCanvasController::undoIsTakenBackOnBothCanvases()
{
    QFETCH(QString, kind);
    QFETCH(bool, erasedFirst);
    const int id = draw(kind);
    const QString drawn = describe(teacherScene(), id);
    // Waits for the shape to arrive. Otherwise the later "none" on the student's side could simply
    // mean that nothing had come yet.
    QTRY_COMPARE(describe(studentScene(), id), drawn);
    if (erasedFirst) {
        teacherScene()->eraseShape(teacherScene()->canvasId(), id, true, true);
        QTRY_COMPARE(describe(studentScene(), id), QStringLiteral("none"));
    }

    QVERIFY(m_teacher->canUndo());
    m_teacher->undo();

    // Undo takes back the last step only. After a drawing the shape goes; after an erasure it
    // returns with the same id and the same description as when it was drawn.
    const QString expected = erasedFirst ? drawn : QStringLiteral("none");
    // The teacher's canvas has to change within undo() itself, so there is no waiting here.
    QCOMPARE(describe(teacherScene(), id), expected);
    QTRY_COMPARE(describe(studentScene(), id), expected);
}

void TestCanvasController::undoStopsAfterTwentySteps()
{
    QList<int> ids;
    // One more drawing than the twenty steps that can be undone.
    for (int i = 0; i < 21; ++i)
        ids.append(draw(QStringLiteral("rectangle")));
    QTRY_COMPARE(studentScene()->shapeItems().size(), 21);
    // Made after the drawings, so it records only what undo() signals.
    QSignalSpy canUndo(m_teacher.get(), &CanvasController::sigCanUndo);
    for (int i = 0; i < 20; ++i)
        m_teacher->undo();
    // The last signal must say that nothing is left to undo, though one rectangle is still on the
    // page.
    QCOMPARE(canUndo.last().first().toBool(), false);
    QTRY_COMPARE(studentScene()->shapeItems().size(), 1);
    // The count of messages before the extra undo. It must not grow, which shows that the call
    // sends nothing, not even a message without effect.
    const int sent = RoomcoreTesting::sentSyncMessages(QStringLiteral("board")).size();

    m_teacher->undo(); // the 21st

    QTest::qWait(50); // the loopback delivers from the event loop; nothing may come
    QCOMPARE(RoomcoreTesting::sentSyncMessages(QStringLiteral("board")).size(), sent);
    QCOMPARE(teacherScene()->shapeItems().size(), 1);
    // The shape that stays is the first one drawn: with 21 steps the oldest is the one that can no
    // longer be undone.
    QVERIFY(itemWithId(teacherScene(), ids.first()));
    QCOMPARE(studentScene()->shapeItems().size(), 1);
    QVERIFY(itemWithId(studentScene(), ids.first()));
}

void TestCanvasController::remoteStrokeLeavesTheOwnPenAlone()
{
    // The student's own tool: green, 2 units.
    m_student->setPenColor(Qt::green);
    m_student->setPenWidth(2);
    // The whole pen is kept, so a change in any part of it shows, not only in colour or width.
    const QPen ownPen = studentScene()->scenePen();
    // CanvasConfig is one object for both canvases. Its values are read after the student's pen is
    // set, so a change made by the arriving stroke would be found.
    const QRgb configColor = CanvasConfig::instance()->penColor();
    const int configWidth = CanvasConfig::instance()->penWidth();

    const int id = draw(QStringLiteral("stroke"));
    QTRY_VERIFY(itemWithId(studentScene(), id));
    // While the teacher's stroke arrives point by point, and after it is finished.
    QTRY_COMPARE(describe(studentScene(), id), describe(teacherScene(), id));

    QCOMPARE(studentScene()->scenePen().color(), QColor(Qt::green));
    QCOMPARE(studentScene()->penWidth(), 2);
    QCOMPARE(studentScene()->scenePen(), ownPen);
    // The next stroke of this client's own role is drawn in the own pen still.
    const int ownRole = UserManager::instance()->role();
    // Uses role 1, the role of this process's one user. It begins a stroke on the student's canvas
    // as if its own tool had drawn it.
    studentScene()->beginDrawPoint(QString(), ownRole, 2, 9001, QPointF(100, 500), 2, false);
    // Taken between begin and end, while the stroke is still the current item of its slot.
    IShapeBase *ownStroke = studentScene()->currentItem(CanvasScene::Slot::Own);
    QVERIFY(ownStroke);
    QCOMPARE(ownStroke->pen(), ownPen);
    studentScene()->endDrawPoint(QString(), ownRole, 2, QPointF(200, 500), 2, false);
    QCOMPARE(CanvasConfig::instance()->penColor(), configColor);
    QCOMPARE(CanvasConfig::instance()->penWidth(), configWidth);
    const QPen remote = itemWithId(studentScene(), id)->pen();
    QCOMPARE(remote.color(), QColor::fromRgba(0xFF1E90FF));
    // The teacher's width is in page units and the item's in scene units, so it is divided by the
    // factor; with a factor of 2, 4 would become 2.0.
    QCOMPARE(remote.widthF(), 4.0 / studentScene()->factor());
}

void TestCanvasController::eraseInABatchDoesNotStopTheRest_data()
{
    // Chooses the slot the batch goes through; both must give the same result.
    QTest::addColumn<bool>("restore");
    QTest::newRow("changes") << false;
    QTest::newRow("finished shapes") << true;
}

void TestCanvasController::eraseInABatchDoesNotStopTheRest()
{
    QFETCH(bool, restore);
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    // Has the same id as the text called before, so it changes that shape and does not add
    // another.
    CanvasTextProtocol moved(101, QRectF(300, 200, 200, 60), QStringLiteral("moved"), 40, orange,
                             false);
    CanvasTextProtocol goes(201, QRectF(100, 100, 200, 60), QStringLiteral("kept"), 40, orange,
                            false);
    CanvasPenProtocol line(false, 301, orange, { PointData(10, 10, 4), PointData(200, 90, 4) }, 3);
    // Uses the id of the text called goes. It is a pen record although the shape is a text, so the
    // erasure has to go by id and not by kind.
    CanvasPenProtocol erased(false, 201, orange, { PointData(0, 0, 4) }, 2);
    // The mark turns the record into an erasure.
    erased.mark = true;
    CanvasTextProtocol before(101, QRectF(10, 10, 200, 60), QStringLiteral("before"), 40, orange,
                              false);
    // What the student has before the batch: the text that moves and the one erased.
    m_student->onRestoreCanvasData(
        { { "1", recordText(before, 0) }, { "2", recordText(goes, 0) } });
    QCOMPARE(studentScene()->shapeItems().size(), 2);

    // The erasure has the middle key, with a change before it and a new line after it, so stopping
    // at the erasure would lose the line.
    const StringMap batch { { "1", recordText(moved, 0) },
                            { "2", recordText(erased, 0) },
                            { "3", recordText(line, 0) } };
    if (restore)
        m_student->onRestoreCanvasData(batch);
    else
        m_student->onHandleShapeData(batch);

    QVERIFY(!itemWithId(studentScene(), 201));
    auto *text = dynamic_cast<ShapeText *>(itemWithId(studentScene(), 101));
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("moved"));
    // pos() is in scene units. toPageRect() takes it back to page units, where it must be the
    // 300,200 of the new record and not the old 10,10; the size is not used.
    QCOMPARE(studentScene()->toPageRect(QRectF(text->pos(), QSizeF())).topLeft(),
             QPointF(300, 200));
    // The record after the erase is applied too.
    QVERIFY(itemWithId(studentScene(), 301));
}

void TestCanvasController::otherPagesAndBadRecordsAreDropped()
{
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    // Only the beginning of a stroke. If it were taken in spite of its page, it would stay open as
    // a current item.
    CanvasPenProtocol stroke(false, 401, orange, PointData(100, 100, 0), 4, PointData::Begin, 0);
    CanvasPenProtocol line(false, 402, orange, { PointData(10, 10, 4), PointData(200, 90, 4) }, 3);
    // Must be set before the message comes. An expected message that never comes fails the test,
    // so this also checks that the broken text is reported.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^canvas record refused: not JSON")));
    // The first text is well formed but for page 3, the second is cut off in the middle; the
    // student shows page 0.
    m_student->onAddPenData({ recordText(stroke, 3), "{\"id\":1," });
    m_student->onHandleShapeData({ { "1", recordText(line, 2) } });
    QVERIFY(studentScene()->shapeItems().isEmpty());
    // An empty page is not enough: a stroke that was begun could still be held in either slot.
    QVERIFY(!studentScene()->currentItem(CanvasScene::Slot::Own));
    QVERIFY(!studentScene()->currentItem(CanvasScene::Slot::Other));
    // The page on show takes them.
    m_student->onHandleShapeData({ { "1", recordText(line, 0) } });
    QVERIFY(itemWithId(studentScene(), 402));
}

void TestCanvasController::laterRecordsComeAfterWaitingPoints_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("firstStays");
    // firstStays tells whether stroke 101 is still there at the end. Erasing and restoring name
    // only 201, while clearing takes both.
    QTest::newRow("the stroke erased") << "erase" << true;
    QTest::newRow("the page cleared") << "clear" << false;
    QTest::newRow("the page restored") << "restore" << true;
}

void TestCanvasController::laterRecordsComeAfterWaitingPoints()
{
    QFETCH(QString, then);
    QFETCH(bool, firstStays);
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    // Makes a pen record of one point on page 0; only the id, x and the state vary.
    const auto point = [&](int id, double x, PointData::State state) {
        return recordText(CanvasPenProtocol(false, id, orange, PointData(x, 100, 4), 4, state, 0),
                          0);
    };
    // Points that come on the heels of others wait for the next frame; whatever comes for
    // the page after them must find them drawn.
    m_student->onAddPenData({ point(101, 10, PointData::Begin), point(101, 60, PointData::End) });
    m_student->onAddPenData({ point(201, 100, PointData::Begin) });
    // Stroke 101 came whole in one call, but 201 is spread over three calls that follow at once,
    // so its points may still be waiting when the next message arrives.
    m_student->onAddPenData({ point(201, 150, PointData::Move) });
    m_student->onAddPenData({ point(201, 200, PointData::End) });
    if (then == QLatin1String("erase")) {
        CanvasPenProtocol erase(false, 201, orange, { PointData(0, 0, 4) }, 0);
        // Only the mark makes this an erasure; the single point in it is not drawn.
        erase.mark = true;
        m_student->onHandleShapeData({ { "1", recordText(erase, 0) } });
    } else if (then == QLatin1String("clear")) {
        m_student->onTeacherClearBoard(0, -1);
    } else {
        // A restore naming the stroke as erased.
        CanvasPenProtocol erase(false, 201, orange, { PointData(0, 0, 4) }, 0);
        erase.mark = true;
        m_student->onRestoreCanvasData({ { "1", recordText(erase, 0) } });
    }
    // A stroke after them: once it is on the page, the frame has come.
    m_student->onAddPenData({ point(301, 300, PointData::Begin), point(301, 400, PointData::End) });
    QTRY_VERIFY(itemWithId(studentScene(), 301));
    // Points drawn after the later message instead of before it would bring 201 back.
    QVERIFY(!itemWithId(studentScene(), 201));
    QCOMPARE(bool(itemWithId(studentScene(), 101)), firstStays);
}

void TestCanvasController::boardMessageWithoutRecordIsDropped_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("body");
    // In none of the three rows does "record" hold a text: it is a number, missing, or an object.
    QTest::newRow("pen, record a number") << "pen" << QJsonObject { { "record", 5 } };
    QTest::newRow("shape, no record") << "shape" << QJsonObject();
    QTest::newRow("change, record an object")
        << "change" << QJsonObject { { "record", QJsonObject { { "id", 1 } } } };
}

void TestCanvasController::boardMessageWithoutRecordIsDropped()
{
    QFETCH(QString, type);
    QFETCH(QJsonObject, body);
    StudentBoardManager *manager = StudentBoardManager::instance();
    QSignalSpy pen(manager, &ICanvasManager::onAddPenData);
    QSignalSpy shapes(manager, &ICanvasManager::onAddShapeData);
    QSignalSpy changes(manager, &ICanvasManager::onHandleShapeData);
    // Logged by each board manager of the process (teacher's and student's).
    const QRegularExpression warning(
        QStringLiteral("^board %1 message without a record from t-9$").arg(type));
    // One call covers one message, so two managers need two calls.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::ignoreMessage(QtWarningMsg, warning);
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-9"), QStringLiteral("board"), type, body);
    // The message must stop in the manager: none of the three signals that would lead it to a
    // canvas may come.
    QCOMPARE(pen.count() + shapes.count() + changes.count(), 0);
    QVERIFY(studentScene()->shapeItems().isEmpty());
}

void TestCanvasController::ownEchoChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("erase"); // else the shape is moved
    // Strokes, lines and rectangles are only erased; moving is tested with texts and images.
    for (const char *kind : { "stroke", "line", "rectangle", "text", "image" })
        QTest::addRow("%s erased", kind) << QString::fromLatin1(kind) << true;
    QTest::newRow("text moved") << "text" << false;
    QTest::newRow("image moved") << "image" << false;
}

void TestCanvasController::ownEchoChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, erase);
    // Frames stay here until released, so the test decides when the echo of each step comes back.
    auto transport = std::make_unique<HeldTransport>();
    // Ownership passes to setSyncTransport(), and this plain pointer is kept to release the frames
    // later.
    HeldTransport *network = transport.get();
    RoomcoreTesting::setSyncTransport(std::move(transport));

    const int id = draw(kind);
    // The number of frames the drawing took. If that is four and the erasure adds one, release(4)
    // delivers the drawing and leaves the erasure held.
    const int drawing = network->heldCount();
    if (erase) {
        teacherScene()->eraseShape(teacherScene()->canvasId(), id, true, true);
    } else {
        IShapeBase *item = itemWithId(teacherScene(), id);
        item->graphicsItem()->moveBy(70, 40);
        item->commitMove();
    }
    // The state after the second step: "none" for an erased shape, or the new position for a moved
    // one.
    const QString before = describe(teacherScene(), id);
    const int items = teacherScene()->shapeItems().size();

    // The echo of the drawing arrives late: after the shape was erased or moved here, and
    // before the echo of that.
    network->release(drawing);
    // The old drawing coming back must neither revive an erased shape nor put a moved one back to
    // where it was.
    QCOMPARE(describe(teacherScene(), id), before);
    // Counts as well, since a second item with the same id would not show in describe(), which
    // takes the first match.
    QCOMPARE(teacherScene()->shapeItems().size(), items);

    // Now the echo of the erasure or move arrives, which has already been carried out here.
    network->release();
    QCOMPARE(describe(teacherScene(), id), before);
    QCOMPARE(teacherScene()->shapeItems().size(), items);
    // The others get every step, in order.
    QCOMPARE(describe(studentScene(), id), before);
}

void TestCanvasController::ownRecordsOfAnEarlierRunAreDrawnAtJoin()
{
    auto transport = std::make_unique<HeldTransport>();
    HeldTransport *network = transport.get();
    RoomcoreTesting::setSyncTransport(std::move(transport));
    const QColor orange = QColor::fromRgba(0xFFFD5722);
    CanvasPenProtocol line(false, 600, orange, { PointData(10, 10, 4), PointData(200, 90, 4) }, 3);
    // What this member sent before its program was restarted.
    SyncMessage earlier;
    earlier.topic = QStringLiteral("board");
    earlier.type = QStringLiteral("shape");
    // The sender is this very user, so the message looks like an echo except for its session.
    earlier.senderId = UserManager::instance()->userId();
    earlier.timeMs = 1000;
    earlier.session = QStringLiteral("an-earlier-run");
    earlier.seq = 1;
    // The record travels as a text inside the JSON body, not as a nested object;
    // boardMessageWithoutRecordIsDropped() shows an object refused.
    earlier.body = QJsonObject { { "record", QString::fromStdString(recordText(line, 0)) } };
    // With the running session the message would count as this program's own echo, and the test
    // would check something else.
    QVERIFY(earlier.session != SyncChannel::instance()->session());

    // Comes in as a stored message, the way a member gets what was sent before it joined.
    network->arriveStored({ earlier.toBytes() });

    QVERIFY(itemWithId(teacherScene(), 600));
    QVERIFY(itemWithId(studentScene(), 600));
}

// Makes the application object that the widgets need, then runs the test slots with init() and
// cleanup() around each row.
QTEST_MAIN(TestCanvasController)
#include "tst_canvascontroller.moc"
