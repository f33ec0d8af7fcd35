// Records into items and the undo history of a page, without a window.
#include "canvastestsupport.h"

#include "Canvas/canvascursor.h"
#include "Canvas/canvasimagerecord.h"
#include "Canvas/shapeids.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapetext.h"
#include "Canvas/undolist.h"
#include "widgets/onlyitem.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace CanvasTest;

namespace {

// Drives whole CanvasScene objects through drawing, erasing, undo, received records and resizing,
// and reads the outcome from the scene's items and from the signals it sends. The tests that need
// local drawing get it from drawKind, which goes through the same start, extend and finish calls
// for strokes and shapes; received shapes go in through addShape or handleShape instead. Signal
// spies are set up just before the action under test, so their counts leave out the preparation.
// Most expected positions follow from a page 1240 units wide: a scene 620 wide has 2 page units to
// a scene unit, and one 930 wide has 4/3.
const QColor kOrange = QColor::fromRgba(0xFFFD5722);

// Gives the last entry of shapeItems(), or null for an empty scene. The tests read it right after
// adding a shape, so they depend on new items going to the end of that list.
IShapeBase *lastItem(const CanvasScene &scene)
{
    return scene.shapeItems().isEmpty() ? nullptr : IShapeBase::fromItem(scene.shapeItems().last());
}

// What a member does with the tools: a stroke or shape from one scene point to another,
// a text box whose editing ended, or an image from a file.
IShapeBase *drawKind(CanvasScene &scene, const QString &kind, const QString &imagePath = {})
{
    const QString id = scene.canvasId();
    // The three calls must share one canvas id, member number and type to build a single shape. It
    // runs from (40, 50) through (90, 70) to (120, 110) in scene units, while the width passed is
    // the scene's own penWidth().
    const auto draw = [&](int type) {
        const int shapeId = nextShapeId(id, 0);
        scene.startShape(id, 1, type, shapeId, QPointF(40, 50), scene.penWidth(), true,
                         CanvasScene::Slot::Own);
        scene.extendShape(id, 1, QPointF(90, 70), scene.penWidth(), true, CanvasScene::Slot::Own);
        scene.finishShape(id, 1, type, QPointF(120, 110), scene.penWidth(), true,
                          CanvasScene::Slot::Own);
    };
    if (kind == QLatin1String("stroke"))
        draw(2);
    else if (kind == QLatin1String("line"))
        draw(3);
    else if (kind == QLatin1String("ellipse"))
        draw(4);
    else if (kind == QLatin1String("rectangle"))
        draw(5);
    else if (kind == QLatin1String("text")) {
        // The cast is unchecked, so type 7 must go on producing a ShapeText. Text and position are
        // set before the item is adopted and committed, so both are in place when the commit
        // happens.
        auto *text = static_cast<ShapeText *>(scene.createShape(7, 1, nextShapeId(id, 0)));
        text->setText(QStringLiteral("answer 42"));
        text->setPos(30, 60);
        scene.adoptItem(1, text);
        scene.commitShape(text, true);
    } else if (kind == QLatin1String("image")) {
        // Only this kind reads imagePath, so callers drawing an image must pass one; the others
        // can leave the default.
        scene.addImage(imagePath, QStringLiteral("https://img.example/one.png"));
    }
    // An unknown kind adds nothing, and the caller then gets whatever item was last before, or
    // null in an empty scene.
    return lastItem(scene);
}

// Writes a 64 by 48 picture of one flat colour, so its centre pixel can be checked whatever size
// it is shown at. An empty path reports that saving failed.
QString writeImage(const QTemporaryDir &dir)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("one.png"));
    return image.save(path) ? path : QString();
}

} // namespace

// The tests share only the temporary folder and the picture in it. Each builds its own scene or
// step list, so no items carry over from one to the next.
class TestCanvasRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void undoTakesBackEachKindOfStep_data();
    void undoTakesBackEachKindOfStep();
    void undoHoldsTwentySteps();
    void sameAddedShapeIsOneStep();
    void clearingForgetsStepsQuietly();
    void remotePenRecordLeavesOwnPenAlone();
    void recordsWithoutPointsOrPlace_data();
    void recordsWithoutPointsOrPlace();
    void receivedShapeAddedOnce();
    void changeMovesTextAndAddsWhatIsMissing();
    void drawingKeepsItsPagePlaceWhenTheSceneIsSized_data();
    void drawingKeepsItsPagePlaceWhenTheSceneIsSized();
    void remoteCursorKeepsItsPagePointWhenTheSceneIsSized();

private:
    // Deletes the folder when destroyed; as a member it keeps the picture on disk for as long as
    // the tests run.
    QTemporaryDir m_dir;
    // Filled once by initTestCase; the data rows carry only the kind, and the tests hand this path
    // to drawKind.
    QString m_imagePath;
};

// Qt Test calls this before the other slots, and a failure here skips them all. The record pointer
// type is registered so that signal spies can store it as an argument and
// value<CanvasProtocolPtr>() can read it back.
void TestCanvasRecords::initTestCase()
{
    qRegisterMetaType<CanvasProtocolPtr>();
    setUpRoom(1);
    m_imagePath = writeImage(m_dir);
    QVERIFY(!m_imagePath.isEmpty());
}

void TestCanvasRecords::undoTakesBackEachKindOfStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("erasedFirst");
    // Six kinds, each once as added and once as erased, make twelve rows.
    for (const char *kind : { "stroke", "line", "ellipse", "rectangle", "text", "image" }) {
        QTest::addRow("added %s", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("erased %s", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestCanvasRecords::undoTakesBackEachKindOfStep()
{
    QFETCH(QString, kind);
    QFETCH(bool, erasedFirst);
    CanvasScene scene;
    // Kind and flag go into the canvas id, so each row draws on a canvas of its own.
    scene.setCanvasId(QStringLiteral("undo-%1-%2").arg(kind).arg(erasedFirst));
    scene.setSceneSize(620, 400);
    IShapeBase *item = drawKind(scene, kind, m_imagePath);
    QVERIFY(item);
    const int id = item->id();
    // The id, record and shown size are taken now, because the erasure or the undo removes this
    // item from the scene.
    const CanvasProtocolPtr drawn = scene.recordFromItem(item);
    const auto *drawnImage = dynamic_cast<ShapeImage *>(item);
    const QSize shownSize = drawnImage ? drawnImage->pixmap().size() : QSize();
    QVERIFY(scene.canUndo());
    // Erasing adds a second step on top of the drawing step, so the single undo below takes back
    // the erasure and leaves the drawing step.
    if (erasedFirst) {
        scene.eraseShape(scene.canvasId(), id, true, true);
        QVERIFY(scene.shapeItems().isEmpty());
    }
    // QSignalSpy is given the ICanvasControl base, whose signals these are. Starting here keeps
    // the signals of the drawing and the erasure out of the counts.
    QSignalSpy added(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onAddShape);
    QSignalSpy erased(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onEraseShape);

    scene.undo();

    if (erasedFirst) {
        // The shape is back with its id, and the others are sent it again, not as new.
        QCOMPARE(scene.shapeItems().size(), 1);
        QCOMPARE(lastItem(scene)->id(), id);
        QCOMPARE(erased.count(), 0);
        QCOMPARE(added.count(), 1);
        // The record is the second argument of the signal, hence at(1).
        const auto record = added.first().at(1).value<CanvasProtocolPtr>();
        QCOMPARE(record->id, id);
        QVERIFY(!record->isNew);
        QCOMPARE(record->type, drawn->type);
        QCOMPARE(record->rect, drawn->rect);
        QCOMPARE(record->points.size(), drawn->points.size());
        QCOMPARE(record->color, drawn->color);
        if (kind == QLatin1String("image")) {
            // The picture placed here comes back itself, not a placeholder of its box.
            const auto *image = dynamic_cast<ShapeImage *>(lastItem(scene));
            QVERIFY(image);
            const QImage picture = image->sourcePixmap.toImage();
            QCOMPARE(picture.size(), shownSize);
            QCOMPARE(picture.pixelColor(picture.rect().center()), QColor(Qt::darkGreen));
        }
        // The step that erased it is used up; the one that added it is next.
        QVERIFY(scene.canUndo());
    } else {
        QVERIFY(scene.shapeItems().isEmpty());
        QCOMPARE(added.count(), 0);
        QCOMPARE(erased.count(), 1);
        const auto record = erased.first().at(1).value<CanvasProtocolPtr>();
        QCOMPARE(record->id, id);
        QVERIFY(record->mark);
        // Drawing was the only step, so nothing is left to undo.
        QVERIFY(!scene.canUndo());
    }
}

// Draws 21 lines against a limit of 20 steps. The oldest step is dropped to make room, so its line
// can no longer be undone and must be the one left at the end.
void TestCanvasRecords::undoHoldsTwentySteps()
{
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("twenty-one"));
    scene.setSceneSize(620, 400);
    QList<int> ids;
    for (int i = 0; i < 21; ++i)
        ids.append(drawKind(scene, QStringLiteral("line"))->id());
    QSignalSpy canUndo(static_cast<ICanvasControl *>(&scene), &ICanvasControl::sigCanUndo);
    QSignalSpy erased(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onEraseShape);
    for (int i = 0; i < 20; ++i)
        scene.undo();
    QCOMPARE(erased.count(), 20);
    QCOMPARE(canUndo.count(), 20);
    // Each undo sends one signal. After the 19th, at index 18, one step remains and the value is
    // true; after the 20th none does and it is false.
    QCOMPARE(canUndo.last().first().toBool(), false);
    QCOMPARE(canUndo.at(18).first().toBool(), true);

    // The 21st undo does nothing: the first shape stays, nothing is sent.
    scene.undo();
    QCOMPARE(erased.count(), 20);
    QCOMPARE(canUndo.count(), 20);
    QCOMPARE(scene.shapeItems().size(), 1);
    QCOMPARE(lastItem(scene)->id(), ids.first());
}

// Uses the step list alone, without a scene. The four signals are the first push, the pop, the
// push after it and the last pop; the repeated push, the null push and the pop of an empty list
// send none.
void TestCanvasRecords::sameAddedShapeIsOneStep()
{
    UndoList steps;
    QSignalSpy canUndo(&steps, &UndoList::sigCanUndo);
    // This pointer has the derived record type, so it is converted to CanvasProtocolPtr for the
    // comparison with pop(), since QCOMPARE wants both sides of one type.
    auto added
        = std::make_shared<CanvasPenProtocol>(true, 100, kOrange, std::vector<PointData>(), 3);
    added->mark = true;
    steps.push(added);
    steps.push(added);
    steps.push(nullptr);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(canUndo.count(), 1);
    // Once it is taken back the same shape may be added again.
    QCOMPARE(steps.pop(), CanvasProtocolPtr(added));
    steps.push(added);
    QCOMPARE(steps.size(), 1);
    steps.pop();
    QVERIFY(!steps.pop());
    QCOMPARE(canUndo.count(), 4); // no signal for the empty pop
}

// Clearing turns canUndo() from true to false without sigCanUndo, so code that shows the undo
// state can't rely on the signal here and has to ask the scene.
void TestCanvasRecords::clearingForgetsStepsQuietly()
{
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("clear"));
    scene.setSceneSize(620, 400);
    drawKind(scene, QStringLiteral("rectangle"));
    QSignalSpy canUndo(static_cast<ICanvasControl *>(&scene), &ICanvasControl::sigCanUndo);
    scene.clearBoard(false);
    QVERIFY(!scene.canUndo());
    QCOMPARE(canUndo.count(), 0);
}

void TestCanvasRecords::remotePenRecordLeavesOwnPenAlone()
{
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("own pen"));
    scene.setSceneSize(620, 400);
    scene.setPenColor(Qt::red);
    // The pen width is given in page units: 4 here is drawn 2 scene units wide, and penWidth()
    // still answers 4.
    scene.setPenWidth(4);
    // The last point is narrower on purpose: the item's pen must come out 4 scene units wide, from
    // the width 8 of the earlier points and not from the 2 at the end.
    std::vector<PointData> points { PointData(100, 100, 8), PointData(200, 140, 8),
                                    PointData(300, 100, 2) };
    scene.addShape(QString(), 1,
                   std::make_shared<CanvasPenProtocol>(false, 500, QColor(Qt::blue), points, 0));

    QCOMPARE(scene.scenePen().color(), QColor(Qt::red));
    QCOMPARE(scene.penWidth(), 4);
    QCOMPARE(scene.scenePen().widthF(), 2.0);
    auto *stroke = dynamic_cast<ShapePen *>(lastItem(scene));
    QVERIFY(stroke);
    QCOMPARE(stroke->pen().color(), QColor(Qt::blue));
    QCOMPARE(stroke->pen().widthF(), 4.0); // 8 page units at half scale
    QCOMPARE(stroke->points().first(), QPointF(50, 50));
}

void TestCanvasRecords::recordsWithoutPointsOrPlace_data()
{
    // The column holds the base pointer type, and QTestData accepts only values of exactly that
    // type, so each row converts its derived record explicitly.
    QTest::addColumn<CanvasProtocolPtr>("record");
    QTest::newRow("stroke without points") << CanvasProtocolPtr(
        std::make_shared<CanvasPenProtocol>(false, 601, kOrange, std::vector<PointData>(), 0));
    QTest::newRow("line without points") << CanvasProtocolPtr(
        std::make_shared<CanvasPenProtocol>(false, 602, kOrange, std::vector<PointData>(), 3));
    QTest::newRow("text without place") << CanvasProtocolPtr(std::make_shared<CanvasTextProtocol>(
        603, QRectF(), QStringLiteral("x"), 40, kOrange, false));
    QTest::newRow("image without place") << CanvasProtocolPtr(
        std::make_shared<CanvasImageProtocol>(604, QStringLiteral("u"), QRectF()));
}

void TestCanvasRecords::recordsWithoutPointsOrPlace()
{
    QFETCH(CanvasProtocolPtr, record);
    CanvasScene scene;
    scene.setSceneSize(620, 400);
    // Logged (glog) and otherwise harmless: the item is still adopted, nothing is sent.
    QSignalSpy added(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onAddShape);
    // A record that gives no place must still produce an item with its id, so later messages about
    // that id have something to refer to.
    scene.addShape(QString(), 1, record);
    QCOMPARE(scene.shapeItems().size(), 1);
    QCOMPARE(lastItem(scene)->id(), record->id);
    QCOMPARE(added.count(), 0);
}

// Repeats the same record, id 700, as when a shape is delivered twice; the second call must leave
// the scene as it is.
void TestCanvasRecords::receivedShapeAddedOnce()
{
    CanvasScene scene;
    scene.setSceneSize(620, 400);
    auto line = std::make_shared<CanvasPenProtocol>(
        false, 700, kOrange, std::vector<PointData> { PointData(0, 0, 4), PointData(100, 50, 4) },
        3);
    scene.addShape(QString(), 1, line);
    scene.addShape(QString(), 1, line);
    QCOMPARE(scene.shapeItems().size(), 1);
    // Received shapes are not the local member's steps.
    QVERIFY(!scene.canUndo());
}

// The first handleShape meets an unknown id and adds the text; the second finds id 800 and changes
// that item instead of adding another. Page place (300, 200) at 2 page units to a scene unit gives
// the position (150, 100).
void TestCanvasRecords::changeMovesTextAndAddsWhatIsMissing()
{
    CanvasScene scene;
    scene.setSceneSize(620, 400);
    auto text = std::make_shared<CanvasTextProtocol>(800, QRectF(100, 100, 200, 60),
                                                     QStringLiteral("before"), 40, kOrange, false);
    scene.handleShape(QString(), 1, text);
    QCOMPARE(scene.shapeItems().size(), 1);
    auto moved = std::make_shared<CanvasTextProtocol>(800, QRectF(300, 200, 200, 60),
                                                      QStringLiteral("after"), 40, kOrange, false);
    scene.handleShape(QString(), 1, moved);
    QCOMPARE(scene.shapeItems().size(), 1);
    auto *item = dynamic_cast<ShapeText *>(lastItem(scene));
    QVERIFY(item);
    QCOMPARE(item->pos(), QPointF(150, 100));
    QCOMPARE(item->toPlainText(), QStringLiteral("after"));
}

void TestCanvasRecords::drawingKeepsItsPagePlaceWhenTheSceneIsSized_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("widthBefore"); // 0: the scene had no size yet
    // Three starting widths for six kinds make eighteen rows, and all of them end at a width of
    // 930.
    for (const char *kind : { "stroke", "line", "ellipse", "rectangle", "text", "image" }) {
        // Records that came before the page was laid out (a restore, a slide's copy).
        QTest::addRow("%s before the page had a size", kind) << QString::fromLatin1(kind) << 0;
        QTest::addRow("%s on a page made wider", kind) << QString::fromLatin1(kind) << 620;
        // Shown smaller than it was drawn first: nothing may keep only what that showed.
        QTest::addRow("%s on a narrow page made wider", kind) << QString::fromLatin1(kind) << 310;
    }
}

// One scene draws the shape and yields its record; a second receives that record at the starting
// width and is then resized. Reading the item back as a record allows a comparison in page units,
// which must not depend on the scene's width.
void TestCanvasRecords::drawingKeepsItsPagePlaceWhenTheSceneIsSized()
{
    QFETCH(QString, kind);
    QFETCH(int, widthBefore);
    CanvasScene drawn;
    drawn.setCanvasId(QStringLiteral("sized-%1-%2").arg(kind).arg(widthBefore));
    drawn.setSceneSize(620, 400);
    const CanvasProtocolPtr sent = drawn.recordFromItem(drawKind(drawn, kind, m_imagePath));
    QVERIFY(sent);

    CanvasScene scene;
    // With 0 the size is left unset, so the record arrives before the scene has any scale, and the
    // later resize has to place it.
    if (widthBefore > 0)
        scene.setSceneSize(widthBefore, 400);
    scene.addShape(QString(), 1, sent);
    const auto *control = static_cast<ICanvasControl *>(&scene);
    // Both spies start after the shape was added, so they count only what the resize sends.
    QSignalSpy added(control, &ICanvasControl::onAddShape);
    QSignalSpy changed(control, &ICanvasControl::onHandleShape);
    scene.setSceneSize(930, 600);

    // The same page place and size, to the rounding of a scene unit (4/3 page unit).
    const CanvasProtocolPtr shown = scene.recordFromItem(lastItem(scene));
    QVERIFY(shown);
    // Must come before the loop, which indexes both lists by the sent record's size.
    QCOMPARE(shown->points.size(), sent->points.size());
    // A position rounded to a whole scene unit is off by at most half a unit, and half of 4/3 is
    // about 0.67 page units, hence the limit 0.7. Widths are not rounded to the grid, so they must
    // match almost exactly.
    for (size_t i = 0; i < sent->points.size(); ++i) {
        QVERIFY2(qAbs(shown->points[i].x - sent->points[i].x) <= 0.7, qPrintable(kind));
        QVERIFY2(qAbs(shown->points[i].y - sent->points[i].y) <= 0.7, qPrintable(kind));
        QVERIFY(qAbs(shown->points[i].width - sent->points[i].width) < 1e-9);
    }
    // What is painted lies there too, not where the old scale had put it.
    const QRectF painted = lastItem(scene)->graphicsItem()->sceneBoundingRect();
    // Checks the painted item itself, since the record could be right while the item stayed at the
    // old scale. A shape's end point drawn at (120, 110) is page point (240, 220) and must now lie
    // at (180, 165). The box is grown by one scene unit for rounding, and a record without points
    // skips the loop.
    for (const PointData &point : sent->points) {
        const QPointF at = scene.toScenePoint(QPointF(point.x, point.y));
        QVERIFY2(painted.adjusted(-1, -1, 1, 1).contains(at), qPrintable(kind));
    }
    QVERIFY(qAbs(shown->rect.x() - sent->rect.x()) <= 0.7);
    QVERIFY(qAbs(shown->rect.y() - sent->rect.y()) <= 0.7);
    // A text's box follows its font, which is drawn in whole pixels.
    QVERIFY(qAbs(shown->rect.width() - sent->rect.width()) <= 0.05 * sent->rect.width() + 0.7);
    // Null for the other kinds, which have no font size to compare. The size is in the record's
    // own units, so it must survive exactly even though the measured box may differ a little.
    const auto *sentText = dynamic_cast<CanvasTextProtocol *>(sent.get());
    if (sentText)
        QCOMPARE(dynamic_cast<CanvasTextProtocol *>(shown.get())->size, sentText->size);
    // A picture keeps the pixels it came with, not those of a smaller showing.
    if (dynamic_cast<CanvasImageProtocol *>(sent.get())) {
        const auto *sentImage = dynamic_cast<CanvasImageRecord *>(sent.get());
        QVERIFY(sentImage); // placed here: the record keeps the picture
        const auto *image = dynamic_cast<ShapeImage *>(lastItem(scene));
        QVERIFY(image);
        QCOMPARE(image->sourcePixmap.size(), sentImage->pixmap.size());
    }
    // Only the scale changed: nothing is sent.
    QCOMPARE(added.count(), 0);
    QCOMPARE(changed.count(), 0);
}

// The cursor is placed by page point (620, 300), which at half scale is (310, 150). After the
// resize the scale is 3/4 and the same point must move to (465, 225), with no new cursor message
// arriving.
void TestCanvasRecords::remoteCursorKeepsItsPagePointWhenTheSceneIsSized()
{
    CanvasScene scene;
    scene.setSceneSize(620, 400);
    scene.setRemoteCursor(QStringLiteral("cursor")); // hot spot at the top-left corner
    scene.setRemoteCursorPos(620, 300);
    QCOMPARE(OnlyItem::in<CanvasCursor>(&scene)->pos(), QPointF(310, 150));
    scene.setSceneSize(930, 600);
    QCOMPARE(OnlyItem::in<CanvasCursor>(&scene)->pos(), QPointF(465, 225));
}

// The tests use pixmaps, which need a running GUI application object, so the main() made here must
// be one that creates it.
QTEST_MAIN(TestCanvasRecords)
#include "tst_canvasrecords.moc"
