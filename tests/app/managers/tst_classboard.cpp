// The teacher's board as start-up builds it: the classroom window shown by the session, in
// its own order (laid out, then marked ready), drawn on with the mouse and the tool bar.
// What the teacher draws leaves in page units, and a student's board of another size in
// the same room (its controller, Roomcore's student board manager and the loopback
// channel) shows it at the same page place and size; resizing either keeps the drawing
// in place.  A student's drawing comes back to the teacher's board the same way.
#include "boardprobe.h"
#include "sessionfixture.h"

#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "app/Controls/dpiutil.h"
#include "widgets/classroomlayout.h"

#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"

#include <QVBoxLayout>

using namespace BoardProbe;

namespace {

const QString kStudent = QStringLiteral("s-2001");
const double kPenWidth = 8; // the pen's width until the teacher picks another
const int kTextSize = 40; // the text's size until the teacher picks another

// A student's board beside the teacher's, of another size, reached through the room.
class StudentBoard
{
public:
    explicit StudentBoard(const QSize &size)
        : m_controller(StudentBoardManager::instance(), CanvasController::Side::Student)
    {
        auto *layout = new QVBoxLayout(&m_page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller.canvasView(&m_page, QStringLiteral("board")));
        m_controller.loadPage(0);
        m_page.resize(size);
        m_page.show();
    }
    ~StudentBoard() { m_controller.release(); }
    CanvasView *ready() { return readyCanvas(&m_page, QStringLiteral("board.")); }
    QWidget *page() { return &m_page; }

private:
    QWidget m_page;
    CanvasController m_controller;
};

// Points of the teacher's board, in its pixels, at fractions of its size.
QPoint at(const CanvasView *view, double x, double y)
{
    return QPoint(int(view->width() * x), int(view->height() * y));
}

QString text(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

bool near(const QPointF &a, const QPointF &b, double by)
{
    return qAbs(a.x() - b.x()) <= by && qAbs(a.y() - b.y()) <= by;
}

// Page points that a stroke through the points passes: its ends and the midpoints between
// them (it bends smoothly past the points themselves).
QVector<QPointF> onStroke(const QVector<QPointF> &points)
{
    QVector<QPointF> on { points.first() };
    for (int i = 0; i + 1 < points.size(); ++i)
        on.append((points.at(i) + points.at(i + 1)) / 2);
    on.append(points.last());
    return on;
}

// The corners of a rectangle dragged from one page point to another.
QVector<QPointF> corners(const QPointF &from, const QPointF &to)
{
    return { from, QPointF(to.x(), from.y()), to, QPointF(from.x(), to.y()) };
}

} // namespace

class TstClassBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void teacherDrawingInPageUnits_data();
    void teacherDrawingInPageUnits();
    void resizingKeepsTheDrawingInPlace();
    void studentDrawingReachesTheTeacher();
    void undoTakesTheShapeOffBothBoards();

private:
    // The class on the teacher's client, its board ready; null when it never was.
    CanvasView *enterClass();
    ToolBar *toolBar() const;

    SessionFixture m_session;
};

void TstClassBoard::initTestCase()
{
    // What start-up does before the session: the DPI factor and the application's look.
    DpiUtil::init();
    QFile styleSheet(QStringLiteral(":/qss/App"));
    QVERIFY(styleSheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

void TstClassBoard::init()
{
    m_session.reset();
    // Every case is the program's first classroom window.
    ClassroomLayout::building();
}

void TstClassBoard::cleanup()
{
    ClassroomManagerTesting::resetSession();
    SessionFixture::closeTopLevels();
}

CanvasView *TstClassBoard::enterClass()
{
    SessionOptions options;
    options.role = 1;
    // The layout the board's drawing is measured in: the seats beside the board keep their
    // size as the tiles come (a row above it grows by a few pixels in the first second).
    options.room = { { QStringLiteral("seatsBesideBoard"), true } };
    m_session.configure(options);
    m_session.start();
    if (!SessionFixture::waitClassShown())
        return nullptr;
    return readyCanvas(SessionFixture::window(), QStringLiteral("board."));
}

ToolBar *TstClassBoard::toolBar() const
{
    return SessionFixture::window()->findChild<ToolBar *>();
}

void TstClassBoard::teacherDrawingInPageUnits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pen stroke") << "stroke";
    QTest::newRow("rectangle") << "rectangle";
    QTest::newRow("text") << "text";
}

void TstClassBoard::teacherDrawingInPageUnits()
{
    QFETCH(QString, kind);
    CanvasView *board = enterClass();
    QVERIFY(board);
    StudentBoard student(board->size() * 0.7);
    CanvasView *studentBoard = student.ready();
    QVERIFY(studentBoard);

    // What the teacher does, and the page points it must give.
    QVector<QPoint> pixels;
    if (kind == QLatin1String("stroke")) {
        pixels = { at(board, 0.2, 0.3), at(board, 0.35, 0.4), at(board, 0.5, 0.45),
                   at(board, 0.6, 0.6) };
        drag(board, pixels);
    } else if (kind == QLatin1String("rectangle")) {
        emit toolBar()->sigPenStyleChange(3); // the pen menu's rectangle
        pixels = { at(board, 0.3, 0.25), at(board, 0.45, 0.4), at(board, 0.6, 0.55) };
        drag(board, pixels);
    } else {
        click(toolBar()->findChild<QWidget *>(QStringLiteral("radio_text")));
        pixels = { at(board, 0.25, 0.5) };
        drag(board, pixels);
        QApplication::setActiveWindow(board->window());
        board->setFocus();
        QTest::keyClicks(board, QStringLiteral("Hi 42"));
        // Taking the pen again ends the editing: the text box is sent.
        click(toolBar()->findChild<QWidget *>(QStringLiteral("radio_pen")));
    }

    // The records, in page units: 1240 across the teacher's board.
    const QVector<Sent> sent = sentRecords(QStringLiteral("board"));
    QVERIFY(!sent.isEmpty());
    const CanvasProtocolPtr shape = sent.last().record;
    QCOMPARE(sent.last().type, QStringLiteral("shape"));
    QCOMPARE(sent.last().page.pageIndex, 0);
    const QPointF first = pageOf(board, pixels.first());
    const QPointF last = pageOf(board, pixels.last());
    if (kind == QLatin1String("text")) {
        const auto *record = dynamic_cast<CanvasTextProtocol *>(shape.get());
        QVERIFY(record);
        QCOMPARE(record->text, QStringLiteral("Hi 42"));
        QCOMPARE(record->size, kTextSize);
        QVERIFY2(near(record->rect.topLeft(), first, 0.5),
                 qPrintable(text(record->rect.topLeft())));
    } else {
        QCOMPARE(int(shape->type), kind == QLatin1String("stroke") ? 0 : 5);
        QVERIFY2(near(QPointF(shape->points.front().x, shape->points.front().y), first, 0.01),
                 qPrintable(text(QPointF(shape->points.front().x, shape->points.front().y))));
        QVERIFY(near(QPointF(shape->points.back().x, shape->points.back().y), last, 0.01));
        for (const PointData &point : shape->points)
            QCOMPARE(point.width, kPenWidth);
        // The pointer the students follow is the same page point as the pen's.
        QVERIFY(!sentPointer().isEmpty());
        QVERIFY2(near(sentPointer().last(), last, 0.01), qPrintable(text(sentPointer().last())));
    }
    if (kind == QLatin1String("stroke")) {
        // Each point went live too, as it was drawn.
        QVector<QPointF> live;
        for (const Sent &record : sent) {
            if (record.type == QLatin1String("pen"))
                live.append(
                    QPointF(record.record->points.front().x, record.record->points.front().y));
        }
        QCOMPARE(live.size(), pixels.size() + 1); // begin, a move each, end
        for (int i = 0; i < pixels.size(); ++i)
            QVERIFY2(near(live.at(i), pageOf(board, pixels.at(i)), 0.01),
                     qPrintable(text(live.at(i))));
    }

    // On the student's board, 0.7 times as wide: the same page places, at its scale.
    if (kind == QLatin1String("text")) {
        const auto *record = dynamic_cast<CanvasTextProtocol *>(shape.get());
        const QRectF box(pixelOf(studentBoard, record->rect.topLeft()),
                         pixelOf(studentBoard, record->rect.bottomRight()));
        QRect drawn;
        QTRY_VERIFY((drawn = colourBounds(pictureOf(studentBoard),
                                          box.adjusted(-2, -2, 2, 2).toRect(), kOrange))
                        .isValid());
        QVERIFY2(qAbs(drawn.left() - box.left()) <= 6, qPrintable(text(drawn.topLeft())));
        // Letters of a 40-unit text: "H" stands more than half the size high.
        const double size = kTextSize * studentBoard->width() / 1240.0;
        QVERIFY2(drawn.height() >= 0.5 * size, qPrintable(QString::number(drawn.height())));
        return;
    }
    QVector<QPointF> page;
    for (const QPoint &pixel : qAsConst(pixels))
        page.append(pageOf(board, pixel));
    const QVector<QPointF> drawn
        = kind == QLatin1String("stroke") ? onStroke(page) : corners(first, last);
    for (const QPointF &point : drawn) {
        const QPointF there = pixelOf(studentBoard, point);
        QTRY_VERIFY2(colourNear(pictureOf(studentBoard), there, kOrange), qPrintable(text(there)));
    }
    // As thick as 8 units of the page: solid colour a pixel beside the line's middle.
    if (kind == QLatin1String("stroke")) {
        const QPointF middle = pixelOf(studentBoard, drawn.at(1));
        QVERIFY(colourNear(pictureOf(studentBoard), middle + QPointF(0, 1), kOrange, 0));
    }
}

void TstClassBoard::resizingKeepsTheDrawingInPlace()
{
    CanvasView *board = enterClass();
    QVERIFY(board);
    StudentBoard student(board->size() * 0.7);
    CanvasView *studentBoard = student.ready();
    QVERIFY(studentBoard);
    const QVector<QPoint> pixels
        = { at(board, 0.2, 0.3), at(board, 0.5, 0.45), at(board, 0.7, 0.3) };
    drag(board, pixels);
    QVector<QPointF> page;
    for (const QPoint &pixel : pixels)
        page.append(pageOf(board, pixel));
    page = onStroke(page);
    QTRY_VERIFY(colourNear(pictureOf(studentBoard), pixelOf(studentBoard, page.first()), kOrange));

    // Both windows change size: each board shows the stroke at the same page places.
    ClassRoomWidget *window = SessionFixture::window();
    const int boardWidth = board->width();
    window->resize(window->size() + QSize(300, 200));
    QTRY_VERIFY(board->width() > boardWidth);
    student.page()->resize(student.page()->size() * 1.5);
    QTRY_COMPARE(studentBoard->size(), student.page()->size());
    for (CanvasView *view : { board, studentBoard }) {
        const QImage picture = pictureOf(view);
        for (const QPointF &point : qAsConst(page))
            QVERIFY2(colourNear(picture, pixelOf(view, point), kOrange),
                     qPrintable(view->objectName() + text(pixelOf(view, point))));
    }
    // And what is drawn now leaves in page units of the new size.
    drag(board, { at(board, 0.1, 0.8), at(board, 0.3, 0.9) });
    const CanvasProtocolPtr shape = sentRecords(QStringLiteral("board")).last().record;
    QVERIFY(near(QPointF(shape->points.front().x, shape->points.front().y),
                 pageOf(board, at(board, 0.1, 0.8)), 0.01));
}

void TstClassBoard::studentDrawingReachesTheTeacher()
{
    CanvasView *board = enterClass();
    QVERIFY(board);
    // The teacher gives the student the pen (its shapes end in pen index 1).
    TeacherBoardManager::instance()->setPPTAuthUser(kStudent, true);
    QTRY_COMPARE(TeacherBoardManager::instance()->penIndex(kStudent), 1);
    const std::vector<PointData> points { PointData(310, 200, 4), PointData(500, 260, 4),
                                          PointData(700, 230, 4) };
    const CanvasPenProtocol stroke(false, 100001, QColor(Qt::blue), points, 0);
    receiveRecord(kStudent, QStringLiteral("board"), QStringLiteral("shape"), stroke, 0);

    QVector<QPointF> page;
    for (const PointData &point : points)
        page.append(QPointF(point.x, point.y));
    for (const QPointF &point : onStroke(page))
        QTRY_VERIFY2(colourNear(pictureOf(board), pixelOf(board, point), Qt::blue),
                     qPrintable(text(point)));
    // Four units of the page thick: solid on the line, nothing six units away.
    const QImage picture = pictureOf(board);
    QVERIFY(colourNear(picture, pixelOf(board, QPointF(310, 200)), Qt::blue, 0));
    QVERIFY(!colourNear(picture, pixelOf(board, QPointF(310, 206)), Qt::blue, 0));
}

void TstClassBoard::undoTakesTheShapeOffBothBoards()
{
    CanvasView *board = enterClass();
    QVERIFY(board);
    StudentBoard student(board->size() * 0.7);
    CanvasView *studentBoard = student.ready();
    QVERIFY(studentBoard);
    const QPoint from = at(board, 0.3, 0.3);
    drag(board, { from, at(board, 0.5, 0.5) });
    const QPointF there = pixelOf(studentBoard, pageOf(board, from));
    QTRY_VERIFY(colourNear(pictureOf(studentBoard), there, kOrange));

    QWidget *undo = toolBar()->findChild<QWidget *>(QStringLiteral("btn_undo"));
    QTRY_VERIFY(undo->isEnabled());
    click(undo);
    const Sent erased = sentRecords(QStringLiteral("board")).last();
    QVERIFY(erased.record->mark);
    QTRY_VERIFY(!colourNear(pictureOf(studentBoard), there, kOrange, 4));
    QVERIFY(!colourNear(pictureOf(board), QPointF(from), kOrange, 4));
}

QTEST_MAIN(TstClassBoard)
#include "tst_classboard.moc"
