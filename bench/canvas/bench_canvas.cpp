// A busy whiteboard: 2,000 strokes of 100 points on a page shown at 1920 x 1080 in
// software.  Each figure is the median of several runs and stands beside its floor,
// measured in the same run:
//  - one pointer move under the teacher's pen, rectangle, select and eraser tools, the
//    student's pen, and one point of a stroke received on a student's board: full board
//    against the same on an empty board; the eraser also on a board of 8,000 strokes, once
//    wiping across the strokes (most moves erase one, and the page is drawn again where
//    it was) and once over a band of the page where nothing lies (what finding the items
//    under the eraser costs);
//  - a full repaint of the page while nothing changed: against copying a window-sized
//    image with QPainter, the two taking turns;
//  - a full repaint after the window was resized: against bare QPainter drawing of the
//    strokes' continuous paths at the new size;
//  - for information beside the eraser's rows, a wiping move that erases on a fresh board of
//    the 2,000 strokes against the same on Qt's own scene: the same strokes as path items
//    in a plain view, each move taking off the oldest stroke whose bounds the eraser
//    touches and painting again where it lay;
//  - 2,000 received strokes on a student's page, their points arriving one record each
//    in a burst (a reconnect, a late join), until the page is painted: against
//    QGraphicsScene::addPath of the same smoothed paths in a plain view of the same size,
//    plus one repaint of it.
#include "Canvas/canvasconfig.h"
#include "Canvas/canvasresource.h"
#include "Canvas/canvasroom.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/shapepen.h"
#include "Canvas/strokereplay.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int StrokeCount = 2000;
const int ManyStrokes = 8000;
// Window pixels where no stroke lies (page units 560 and below), for an eraser that
// finds nothing to erase.
const QPoint BlankBand(400, 930);
const int PointsPerStroke = 100;
const QSize WindowSize(1920, 1080);
const QSize OtherSize(1600, 900);
const int PageWidth = 1240;
const int Runs = 5;
const int MovesPerRun = 8;

using Strokes = QVector<QVector<QPointF>>;

Strokes makeStrokes(int count)
{
    QRandomGenerator random(2024);
    Strokes strokes;
    strokes.reserve(count);
    for (int s = 0; s < count; ++s) {
        QVector<QPointF> points;
        points.reserve(PointsPerStroke);
        // The page's bottom band stays clear (see BlankBand).
        QPointF point(random.bounded(1240.0), random.bounded(520.0));
        for (int i = 0; i < PointsPerStroke; ++i) {
            point += QPointF(std::cos(i * 0.2 + s) * 4.0, std::sin(i * 0.3 + s) * 4.0);
            points.append(point);
        }
        strokes.append(points);
    }
    return strokes;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Lets the scene hand its changes to the view and the view paint them.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

QPoint toWindow(QWidget *widget, const QPoint &pos)
{
    return windowOf(widget)->mapFromGlobal(widget->mapToGlobal(pos));
}

void setRole(int role)
{
    UserManager::instance()->setRole(role);
}

// A board page the way the classroom lays it out: 1240 page units across the window.
std::unique_ptr<CanvasView> showBoard(const QString &name)
{
    auto view = std::make_unique<CanvasView>(nullptr, name);
    view->resize(WindowSize);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    settle();
    if (!CanvasRoom::isTeacher())
        view->onChangePenAuth(true, 7);
    return view;
}

// The strokes' points as the teacher's client sends them: one record a point.
std::vector<std::vector<CanvasProtocolPtr>> pointRecords(const Strokes &strokes, int firstId)
{
    std::vector<std::vector<CanvasProtocolPtr>> records;
    for (int s = 0; s < strokes.size(); ++s) {
        const QVector<QPointF> &points = strokes.at(s);
        const int id = (firstId + s) * 100;
        for (int i = 0; i <= points.size(); ++i) {
            const bool end = i == points.size();
            const QPointF &at = end ? points.last() : points.at(i);
            const auto state = i == 0 ? PointData::Begin : (end ? PointData::End : PointData::Move);
            records.push_back(
                { std::make_shared<CanvasPenProtocol>(false, id, QColor::fromRgba(0xFFFD5722),
                                                      PointData(at.x(), at.y(), 8), 8, state, 0) });
        }
    }
    return records;
}

// Hands the records to the page as they would arrive in a burst, and waits until every
// stroke is on it (the later points wait for the next frame).
void receive(CanvasView *view, const std::vector<std::vector<CanvasProtocolPtr>> &records,
             int strokes)
{
    CanvasScene *scene = view->canvasScene();
    StrokeReplay replay(scene, 1);
    const int before = scene->shapeItems().size();
    for (const std::vector<CanvasProtocolPtr> &record : records)
        replay.add(record);
    while (scene->shapeItems().size() < before + strokes)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Median time from the first received point of the strokes to the student's page painted
// with them; the page of the last run is kept.
double receivedStrokes(const Strokes &strokes, std::unique_ptr<CanvasView> *kept)
{
    const auto records = pointRecords(strokes, 1);
    QVector<double> times;
    for (int run = 0; run < 3; ++run) {
        auto view = showBoard(QStringLiteral("student-full"));
        if (!view)
            return 0;
        QElapsedTimer timer;
        timer.start();
        receive(view.get(), records, strokes.size());
        view->viewport()->repaint();
        times.append(elapsedMs(timer));
        *kept = std::move(view);
    }
    return median(times);
}

// The floor: the same smoothed paths put in a plain graphics scene, in a view of the same
// size and scale, and painted once.
double addPathFloor(const QVector<QPainterPath> &paths)
{
    QVector<double> times;
    const QPen pen(QColor::fromRgba(0xFFFD5722), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int run = 0; run < 3; ++run) {
        QGraphicsScene scene(0, 0, PageWidth, PageWidth * WindowSize.height() / WindowSize.width());
        QGraphicsView view(&scene);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setRenderHint(QPainter::Antialiasing);
        view.resize(WindowSize);
        view.setTransform(QTransform::fromScale(double(WindowSize.width()) / PageWidth,
                                                double(WindowSize.width()) / PageWidth));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return 0;
        settle();
        QElapsedTimer timer;
        timer.start();
        for (const QPainterPath &path : paths)
            scene.addPath(path, pen);
        view.viewport()->repaint();
        times.append(elapsedMs(timer));
    }
    return median(times);
}

// Counts the repaints of a widget, to show that the figures include painting.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

int g_paintsInMoves = 0;
int g_timedMoves = 0;

// A plain eraser on Qt's own scene: the same smoothed strokes as path items in a plain view
// laid out as the board (size, scale, no frame, the page at the top left), moved over as
// perMove moves, with the board's eraser square (half: its half side in scene units).  The
// press and each move take off the oldest stroke whose bounds the square touches (a looser
// test than the board's, and no record for the room) and the view paints again where it
// lay; the press is not timed, as on the board.  Not timed either: the pointer event's way
// to the view, which the board's figure includes.  The median of the moves that took one;
// *taken counts them and *painted those of them that repainted the view.
double wipeOnQtScene(const QVector<QPainterPath> &paths, const QPoint &from, double half,
                     int *taken, int *painted)
{
    const QPen pen(QColor::fromRgba(0xFFFD5722), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QGraphicsScene scene(0, 0, PageWidth, PageWidth * WindowSize.height() / WindowSize.width());
    for (const QPainterPath &path : paths)
        scene.addPath(path, pen);
    QGraphicsView view(&scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.resize(WindowSize);
    const double scale = double(WindowSize.width()) / PageWidth;
    view.setTransform(QTransform::fromScale(scale, scale));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 0;
    settle();
    PaintCounter counter(view.viewport());
    const auto eraseAt = [&](const QPoint &at) {
        const QPointF centre = view.mapToScene(at);
        const QList<QGraphicsItem *> under
            = scene.items(QRectF(centre - QPointF(half, half), QSizeF(2 * half, 2 * half)),
                          Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
        if (under.isEmpty())
            return false;
        delete under.first();
        return true;
    };
    QVector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QPoint at = from + QPoint(run * 7, run * 5);
        eraseAt(at);
        settle();
        for (int i = 0; i < MovesPerRun; ++i) {
            at += QPoint(6, 4);
            const int paints = counter.paints;
            QElapsedTimer timer;
            timer.start();
            const bool took = eraseAt(at);
            settle();
            const double ms = elapsedMs(timer);
            if (!took)
                continue;
            times.append(ms);
            ++*taken;
            *painted += counter.paints > paints ? 1 : 0;
        }
    }
    return median(times);
}

// Median time of one pointer move of a drag with the tool, from the press point; the times
// of the moves that took strokes off the page also go to *erasing when given.
double perMove(CanvasView *view, int tool, const QPoint &from, QVector<double> *erasing = nullptr)
{
    view->setShapeType(tool);
    settle();
    QWidget *viewport = view->viewport();
    PaintCounter counter(viewport);
    QVector<double> times;
    for (int run = 0; run < Runs; ++run) {
        const QPoint start = from + QPoint(run * 7, run * 5);
        QTest::mousePress(windowOf(viewport), Qt::LeftButton, Qt::NoModifier,
                          toWindow(viewport, start));
        settle();
        QPoint at = start;
        for (int i = 0; i < MovesPerRun; ++i) {
            at += QPoint(6, 4);
            const int paints = counter.paints;
            const int before = erasing ? view->canvasScene()->shapeItems().size() : 0;
            QElapsedTimer timer;
            timer.start();
            QTest::mouseMove(windowOf(viewport), toWindow(viewport, at));
            settle();
            times.append(elapsedMs(timer));
            if (erasing && view->canvasScene()->shapeItems().size() < before)
                erasing->append(times.last());
            g_paintsInMoves += counter.paints - paints;
            ++g_timedMoves;
        }
        QTest::mouseRelease(windowOf(viewport), Qt::LeftButton, Qt::NoModifier,
                            toWindow(viewport, at));
        settle();
    }
    return median(times);
}

// Median time of one received point of a stroke the teacher is drawing.
double perReceivedPoint(CanvasView *view, const QVector<QPointF> &points, int id)
{
    ICanvasControl *control = view->canvasControl();
    QVector<double> times;
    for (int run = 0; run < Runs; ++run) {
        const QPointF shift(run * 9.0, run * 6.0);
        control->beginDrawPoint(QString(), 1, 2, id + run * 100, points.first() + shift, 8, false);
        settle();
        for (int i = 1; i <= MovesPerRun; ++i) {
            QElapsedTimer timer;
            timer.start();
            control->moveDrawPoint(QString(), 1, points.at(i) + shift, 8, false);
            settle();
            times.append(elapsedMs(timer));
        }
        control->endDrawPoint(QString(), 1, 2, points.at(MovesPerRun) + shift, 8, false);
        settle();
    }
    return median(times);
}

// Full repaints of the view while nothing changed, and the floor, copying a window-sized
// image with QPainter, one after the other (the machine's memory is shared: both see the
// same moments of it); the medians of each.
const int RepaintRuns = 15;

void fullRepaint(CanvasView *view, double *repaintMs, double *copyMs)
{
    QImage window(WindowSize, QImage::Format_ARGB32_Premultiplied);
    window.fill(QColor(200, 120, 60, 128));
    QImage target(WindowSize, QImage::Format_ARGB32_Premultiplied);
    QVector<double> repaints;
    QVector<double> copies;
    for (int run = 0; run < RepaintRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        view->viewport()->repaint();
        repaints.append(elapsedMs(timer));
        timer.restart();
        QPainter painter(&target);
        painter.drawImage(0, 0, window);
        painter.end();
        copies.append(elapsedMs(timer));
    }
    *repaintMs = median(repaints);
    *copyMs = median(copies);
}

// The strokes drawn with bare QPainter calls at the scale of a window of that width.
double paintPaths(const QVector<QPainterPath> &paths, const QSize &size)
{
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = double(size.width()) / PageWidth;
    painter.scale(scale, scale);
    painter.setPen(
        QPen(QColor::fromRgba(0xFFFD5722), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath &path : paths)
        painter.drawPath(path);
    painter.end();
    return elapsedMs(timer);
}

// The finished strokes' paths, built as the board builds them.
QVector<QPainterPath> continuousPaths(const Strokes &strokes)
{
    QVector<QPainterPath> paths;
    paths.reserve(strokes.size());
    for (const QVector<QPointF> &points : strokes)
        paths.append(ShapePen::smoothPath(points));
    return paths;
}

void printRatio(const char *what, double value, double floor, const char *floorName, double goal)
{
    const double ratio = floor > 0 ? value / floor : 0;
    std::printf("%-34s %9.3f ms   floor %9.3f ms (%s)   x%.2f  goal <= x%.1f %s\n", what, value,
                floor, floorName, ratio, goal, ratio <= goal ? "met" : "NOT met");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    CanvasConfig::instance()->setLayoutReady(true);
    // Every board of the process shares this scene width: 1240 units across the window.
    CanvasConfig::instance()->setBaseWidth(PageWidth);

    const Strokes strokes = makeStrokes(StrokeCount);
    const Strokes many = makeStrokes(ManyStrokes);
    const QVector<QPainterPath> paths = continuousPaths(strokes);
    const QPoint from(400, 300);

    // The teacher.
    setRole(1);
    auto empty = showBoard(QStringLiteral("empty"));
    auto full = showBoard(QStringLiteral("full"));
    auto fuller = showBoard(QStringLiteral("full-8000"));
    if (!empty || !full || !fuller)
        return 2;
    receive(full.get(), pointRecords(strokes, 1), strokes.size());
    receive(fuller.get(), pointRecords(many, 1), many.size());
    settle();

    struct Case
    {
        const char *name;
        int tool;
    };
    const Case teacherCases[] = { { "teacher pen, per move", 2 },
                                  { "teacher rectangle, per move", 5 },
                                  { "teacher select, per move", 0 } };
    struct Result
    {
        const char *name;
        double full;
        double empty;
    };
    QVector<Result> moves;
    for (const Case &c : teacherCases) {
        const double onEmpty = perMove(empty.get(), c.tool, from);
        const double onFull = perMove(full.get(), c.tool, from);
        moves.append({ c.name, onFull, onEmpty });
    }
    full->setShapeType(2);
    empty->setShapeType(2);

    settle();
    double repaintMs = 0;
    double copyFloorMs = 0;
    fullRepaint(full.get(), &repaintMs, &copyFloorMs);

    QVector<double> resized;
    QVector<double> resizedFloor;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        const QSize size = run % 2 ? WindowSize : OtherSize;
        timer.restart();
        full->resize(size);
        full->viewport()->repaint();
        resized.append(elapsedMs(timer));
        resizedFloor.append(paintPaths(paths, size));
    }
    full->resize(WindowSize);
    settle();
    const int items = full->canvasScene()->shapeItems().size();

    // The eraser last: it takes strokes off the pages.
    const int eraserTool = 1;
    const double findEmpty = perMove(empty.get(), eraserTool, BlankBand);
    const double findFull = perMove(full.get(), eraserTool, BlankBand);
    const double findFuller = perMove(fuller.get(), eraserTool, BlankBand);
    moves.append({ "eraser over nothing, per move", findFull, findEmpty });
    moves.append({ "eraser over nothing, 8000 strokes", findFuller, findEmpty });
    const double eraseEmpty = perMove(empty.get(), eraserTool, from);
    const double eraseFull = perMove(full.get(), eraserTool, from);
    const double eraseFuller = perMove(fuller.get(), eraserTool, from);
    moves.append({ "eraser wiping, per move", eraseFull, eraseEmpty });
    moves.append({ "eraser wiping, 8000 strokes", eraseFuller, eraseEmpty });
    const int erased = items - full->canvasScene()->shapeItems().size();
    empty.reset();
    full.reset();
    fuller.reset();

    // The same wiping on a fresh board of the 2,000 strokes alone (the tool rows above drew
    // on the full one) and on Qt's own scene.
    auto wiped = showBoard(QStringLiteral("wiped"));
    if (!wiped)
        return 2;
    receive(wiped.get(), pointRecords(strokes, 1), strokes.size());
    settle();
    QVector<double> erasingMoves;
    perMove(wiped.get(), eraserTool, from, &erasingMoves);
    const double eraserHalf
        = wiped->canvasScene()->toSceneLength(CanvasResource::instance()->eraserHalfSize());
    wiped.reset();
    int qtTaken = 0;
    int qtPainted = 0;
    const double qtWipeMs = wipeOnQtScene(paths, from, eraserHalf, &qtTaken, &qtPainted);

    // The student: the teacher's strokes arrive, and the student holds the pen.
    setRole(0);
    const double floorMs = addPathFloor(paths);
    std::unique_ptr<CanvasView> studentFull;
    const double receivedMs = receivedStrokes(strokes, &studentFull);
    auto studentEmpty = showBoard(QStringLiteral("student-empty"));
    if (!studentEmpty || !studentFull)
        return 2;
    settle();
    const double penEmpty = perMove(studentEmpty.get(), 2, from);
    const double receivedEmpty
        = perReceivedPoint(studentEmpty.get(), strokes.first(), (StrokeCount + 10) * 100);
    const double penFull = perMove(studentFull.get(), 2, from);
    const double receivedFull
        = perReceivedPoint(studentFull.get(), strokes.first(), (StrokeCount + 10) * 100);
    moves.append({ "student pen, per move", penFull, penEmpty });
    moves.append({ "received stroke, per point", receivedFull, receivedEmpty });

    std::printf("page: %d strokes x %d points in a %dx%d window (and %d strokes for the "
                "eraser), medians of %d runs\n",
                items, PointsPerStroke, WindowSize.width(), WindowSize.height(), ManyStrokes, Runs);
    for (const Result &r : qAsConst(moves))
        printRatio(r.name, r.full, r.empty, "empty board", 1.5);
    std::printf("(%d of %d timed pointer moves repainted the view; the eraser took %d strokes "
                "off the 2000)\n",
                g_paintsInMoves, g_timedMoves, erased);
    const double erasingMs = median(erasingMoves);
    if (erasingMoves.isEmpty() || qtTaken == 0) {
        std::printf("a wiping move that erases: no figure (%d of ours, %d of Qt's erased)\n",
                    int(erasingMoves.size()), qtTaken);
    } else {
        std::printf("%-34s %9.3f ms   against %9.3f ms (Qt's own scene)   x%.2f, for "
                    "information (medians of the moves that took a stroke off: %d of ours, %d "
                    "of Qt's, %d of which repainted)\n",
                    "a wiping move that erases", erasingMs, qtWipeMs, erasingMs / qtWipeMs,
                    int(erasingMoves.size()), qtTaken, qtPainted);
    }
    printRatio("full repaint, nothing changed", repaintMs, copyFloorMs, "image copy", 2.0);
    printRatio("full repaint after a resize", median(resized), median(resizedFloor), "bare paths",
               1.2);
    printRatio("2000 received strokes, painted", receivedMs, floorMs, "addPath + paint", 1.5);
    return items >= StrokeCount && erased > 0 ? 0 : 1;
}
