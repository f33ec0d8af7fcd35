// A student's board as start-up builds it: the classroom window shown by the session in its
// own order.  What the teacher draws on a board of another size lands at its page place
// and size, also after the student's window changes size; a student who holds the pen
// sends page units; a student who joins while the slides are up finds every page's
// drawing in place, the slides' at once and the whiteboard's when the teacher turns to it.
#include "boardprobe.h"
#include "sessionfixture.h"

#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Canvas/canvasroomcontext.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/shapetext.h"
#include "app/Controls/dpiutil.h"
#include "widgets/classroomlayout.h"

#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>

using namespace BoardProbe;

namespace {

const QString kTeacher = QStringLiteral("t-1001");
const QString kSelf = QStringLiteral("s-2001"); // Ada in the local room
const int kDeck = 9001; // the local room's slides
const int kBlock = 100000; // the local room's shape id block

// The teacher's board in the teacher's program: 1500 pixels wide, drawn on with its tools.
class TeacherRoom : public CanvasRoomContext
{
public:
    int localRole() const override { return 1; }
    bool studentPenAuthorised() const override { return false; }
    int nextShapeId(const QString &, int) const override { return ++m_last * kBlock; }
    void reportStudentText() const override { }

private:
    mutable int m_last = 0;
};

class TeacherBoard
{
public:
    TeacherBoard()
    {
        m_scene.setRoom(&m_room);
        m_scene.setCanvasId(QStringLiteral("board.id.0"));
        m_scene.setSceneSize(1500, 844);
        const auto *control = static_cast<ICanvasControl *>(&m_scene);
        QObject::connect(control, &ICanvasControl::onAddDrawPoint,
                         [this](const QString &, const CanvasProtocolPtr &record) {
                             m_sent.append({ QStringLiteral("pen"), record });
                         });
        QObject::connect(control, &ICanvasControl::onAddShape,
                         [this](const QString &, const CanvasProtocolPtr &record) {
                             m_sent.append({ QStringLiteral("shape"), record });
                         });
    }

    // A kind drawn through scene points; returns the page points its outline passes.
    QVector<QPointF> draw(const QString &kind)
    {
        const QString id = m_scene.canvasId();
        const int shapeId = m_room.nextShapeId(id, 0);
        const auto own = CanvasScene::Slot::Own;
        if (kind == QLatin1String("text")) {
            auto *text = static_cast<ShapeText *>(m_scene.createShape(7, 1, shapeId));
            text->setText(QStringLiteral("Hi 42"));
            text->setPos(450, 400);
            m_scene.adoptItem(1, text);
            m_scene.commitShape(text, true);
            return { m_scene.toPagePoint(QPointF(450, 400)) };
        }
        const int type = kind == QLatin1String("stroke") ? 2 : 5;
        const QVector<QPointF> points { { 300, 200 }, { 600, 330 }, { 900, 300 }, { 1200, 500 } };
        const double width = m_scene.penWidth();
        // The mouse is let go where it last moved.
        m_scene.startShape(id, 1, type, shapeId, points.at(0), width, true, own);
        for (int i = 1; i < points.size(); ++i)
            m_scene.extendShape(id, 1, points.at(i), width, true, own);
        m_scene.finishShape(id, 1, type, points.last(), width, true, own);
        QVector<QPointF> page;
        if (type == 5) {
            const QPointF from = m_scene.toPagePoint(points.first());
            const QPointF to = m_scene.toPagePoint(points.last());
            return { from, QPointF(to.x(), from.y()), to, QPointF(from.x(), to.y()) };
        }
        // A stroke passes its ends and the midpoints between its points.
        page.append(m_scene.toPagePoint(points.first()));
        for (int i = 0; i + 1 < points.size(); ++i)
            page.append(m_scene.toPagePoint((points.at(i) + points.at(i + 1)) / 2));
        page.append(m_scene.toPagePoint(points.last()));
        return page;
    }

    // What was drawn reaches the room, as the teacher's board manager sends it.
    void send()
    {
        for (const auto &sent : qAsConst(m_sent))
            receiveRecord(kTeacher, QStringLiteral("board"), sent.first, *sent.second, 0);
        m_sent.clear();
    }

    CanvasProtocolPtr lastShape() const
    {
        for (auto it = m_sent.crbegin(); it != m_sent.crend(); ++it) {
            if (it->first == QLatin1String("shape"))
                return it->second;
        }
        return nullptr;
    }

private:
    TeacherRoom m_room;
    CanvasScene m_scene;
    QVector<QPair<QString, CanvasProtocolPtr>> m_sent;
};

QString text(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QPoint at(const CanvasView *view, double x, double y)
{
    return QPoint(int(view->width() * x), int(view->height() * y));
}

// The teacher's state as a member finds it on joining.
void teacherSays(const QString &topic, const QString &type, const QJsonObject &body)
{
    RoomcoreTesting::receiveFromMember(kTeacher, topic, type, body);
}

} // namespace

class TstClassBoardStudent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void teacherDrawingLandsInPlace_data();
    void teacherDrawingLandsInPlace();
    void teacherPointerOnThePagePoint();
    void studentWithThePenSendsPageUnits();
    void lateJoinerFindsEveryPageInPlace_data();
    void lateJoinerFindsEveryPageInPlace();

private:
    // The class on the student's client; the classroom window, shown.
    ClassRoomWidget *enterClass();

    SessionFixture m_session;
};

void TstClassBoardStudent::initTestCase()
{
    // What start-up does before the session: the DPI factor and the application's look.
    DpiUtil::init();
    QFile styleSheet(QStringLiteral(":/qss/App"));
    QVERIFY(styleSheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

void TstClassBoardStudent::init()
{
    m_session.reset();
    // No offer of focus mode (a modal question) on this machine's load.
    LocalSetting::instance()->setForbidShowFocusTip(true);
    // Every case is the program's first classroom window.
    ClassroomLayout::building();
    // The room names the teacher; only the teacher's word counts.
    UserManager::instance()->setTeacherId(kTeacher);
}

void TstClassBoardStudent::cleanup()
{
    ClassroomManagerTesting::resetSession();
    SessionFixture::closeTopLevels();
}

ClassRoomWidget *TstClassBoardStudent::enterClass()
{
    SessionOptions options;
    options.role = 0;
    // The layout the board's drawing is measured in: the seats beside the board keep their
    // size as the tiles come (a row above it grows by a few pixels in the first second).
    options.room = { { QStringLiteral("seatsBesideBoard"), true } };
    m_session.configure(options);
    m_session.start();
    return SessionFixture::waitClassShown() ? SessionFixture::window() : nullptr;
}

void TstClassBoardStudent::teacherDrawingLandsInPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pen stroke") << "stroke";
    QTest::newRow("rectangle") << "rectangle";
    QTest::newRow("text") << "text";
}

void TstClassBoardStudent::teacherDrawingLandsInPlace()
{
    QFETCH(QString, kind);
    ClassRoomWidget *window = enterClass();
    QVERIFY(window);
    CanvasView *board = readyCanvas(window, QStringLiteral("board."));
    QVERIFY(board);
    TeacherBoard teacher;
    const QVector<QPointF> page = teacher.draw(kind);
    const CanvasProtocolPtr shape = teacher.lastShape();
    QVERIFY(shape);
    teacher.send();

    // Twice: as the window opened, and after it changed size.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            const int width = board->width();
            window->resize(window->size() + QSize(400, 250));
            QTRY_VERIFY(board->width() > width);
        }
        if (kind == QLatin1String("text")) {
            const auto *record = dynamic_cast<CanvasTextProtocol *>(shape.get());
            const QRectF box(pixelOf(board, record->rect.topLeft()),
                             pixelOf(board, record->rect.bottomRight()));
            QRect drawn;
            QTRY_VERIFY((drawn = colourBounds(pictureOf(board), box.adjusted(-2, -2, 2, 2).toRect(),
                                              kOrange))
                            .isValid());
            // The letters begin past the box's margin, within a third of their size.
            const double size = record->size * board->width() / 1240.0;
            QVERIFY2(drawn.left() >= box.left() && drawn.left() - box.left() <= size / 3,
                     qPrintable(text(drawn.topLeft()) + text(box.topLeft())));
            // Letters of a 40-unit text: "H" stands more than half the size high.
            QVERIFY2(drawn.height() >= 0.5 * size, qPrintable(QString::number(drawn.height())));
            continue;
        }
        for (const QPointF &point : page) {
            QTRY_VERIFY2(colourNear(pictureOf(board), pixelOf(board, point), kOrange),
                         qPrintable(QString::number(pass) + text(pixelOf(board, point))));
        }
        // As thick as the teacher's 8 units of the page: solid beside the line's middle.
        if (kind == QLatin1String("stroke"))
            QVERIFY(colourNear(pictureOf(board), pixelOf(board, page.at(1)) + QPointF(0, 1),
                               kOrange, 0));
    }
}

void TstClassBoardStudent::teacherPointerOnThePagePoint()
{
    ClassRoomWidget *window = enterClass();
    QVERIFY(window);
    CanvasView *board = readyCanvas(window, QStringLiteral("board."));
    QVERIFY(board);
    const QImage before = pictureOf(board);
    // The arrow's tip is its picture's top-left corner.
    teacherSays(QStringLiteral("board"), QStringLiteral("cursor"),
                { { QStringLiteral("name"), QStringLiteral("cursor") },
                  { QStringLiteral("visible"), true },
                  { QStringLiteral("x"), 620.0 },
                  { QStringLiteral("y"), 300.0 } });
    QRect shown;
    QTRY_VERIFY([&]() {
        const QImage after = pictureOf(board);
        shown = QRect();
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != before.pixel(x, y))
                    shown |= QRect(x, y, 1, 1);
            }
        }
        return shown.isValid();
    }());
    const QPointF tip = pixelOf(board, QPointF(620, 300));
    QVERIFY2(qAbs(shown.left() - tip.x()) <= 3 && qAbs(shown.top() - tip.y()) <= 3,
             qPrintable(text(shown.topLeft()) + text(tip)));
}

void TstClassBoardStudent::studentWithThePenSendsPageUnits()
{
    ClassRoomWidget *window = enterClass();
    QVERIFY(window);
    CanvasView *board = readyCanvas(window, QStringLiteral("board."));
    QVERIFY(board);
    teacherSays(QStringLiteral("board"), QStringLiteral("penauth"),
                { { QStringLiteral("userId"), kSelf },
                  { QStringLiteral("authorised"), true },
                  { QStringLiteral("index"), 1 } });
    QTRY_VERIFY(!board->testAttribute(Qt::WA_TransparentForMouseEvents));

    const QVector<QPoint> pixels { at(board, 0.3, 0.3), at(board, 0.45, 0.5), at(board, 0.6, 0.4) };
    drag(board, pixels);
    QTRY_VERIFY(!sentRecords(QStringLiteral("board")).isEmpty());
    const Sent sent = sentRecords(QStringLiteral("board")).last();
    QCOMPARE(sent.type, QStringLiteral("shape"));
    QCOMPARE(sent.record->id % kBlock, 1); // the student's pen index
    QCOMPARE(int(sent.record->points.size()), pixels.size());
    for (int i = 0; i < pixels.size(); ++i) {
        const PointData &point = sent.record->points.at(size_t(i));
        const QPointF expected = pageOf(board, pixels.at(i));
        QVERIFY2(qAbs(point.x - expected.x()) < 0.01 && qAbs(point.y - expected.y()) < 0.01,
                 qPrintable(text(QPointF(point.x, point.y)) + text(expected)));
        // The pen a student is given: 4 units of the page.
        QCOMPARE(point.width, 4.0);
    }
}

void TstClassBoardStudent::lateJoinerFindsEveryPageInPlace_data()
{
    // When the teacher's state reaches this member: kept by the room when the window is
    // made; handed over by the broker once the member joined the channel, which is while
    // the device check still covers the hidden window, or as the window opens.
    QTest::addColumn<QString>("when");
    QTest::newRow("found on entering") << "entering";
    QTest::newRow("arriving during the device check") << "device check";
    QTest::newRow("arriving as the window opens") << "window";
}

void TstClassBoardStudent::lateJoinerFindsEveryPageInPlace()
{
    QFETCH(QString, when);
    // Before this member joined, the teacher showed the slides, drew on the first slide and
    // on the whiteboard's first page.  The room keeps it (in this process, the managers
    // that hear it).
    RoomStatusManager::instance();
    StudentPPTManager::instance();
    StudentBoardManager::instance();
    const auto teacherState = []() {
        teacherSays(QStringLiteral("roomstatus"), QStringLiteral("status"),
                    { { QStringLiteral("mode"), 0 }, { QStringLiteral("subMode"), 1 } });
        teacherSays(QStringLiteral("ppt"), QStringLiteral("deck"),
                    { { QStringLiteral("url"), QStringLiteral("qrc:/slides/demodeck/index.html") },
                      { QStringLiteral("name"), QStringLiteral("Fractions") },
                      { QStringLiteral("resourceId"), kDeck } });
        teacherSays(QStringLiteral("ppt"), QStringLiteral("page"),
                    { { QStringLiteral("page"), 0 } });
        const std::vector<PointData> slideStroke { PointData(200, 150, 8), PointData(500, 250, 8),
                                                   PointData(800, 200, 8) };
        receiveRecord(kTeacher, QStringLiteral("ppt"), QStringLiteral("shape"),
                      CanvasPenProtocol(false, kBlock, QColor(Qt::blue), slideStroke, 0), 0, kDeck);
        const std::vector<PointData> boardLine { PointData(100, 400, 8), PointData(1100, 600, 8) };
        receiveRecord(kTeacher, QStringLiteral("board"), QStringLiteral("shape"),
                      CanvasPenProtocol(false, 2 * kBlock, QColor(Qt::darkGreen), boardLine, 3), 0);
    };
    if (when == QLatin1String("entering"))
        teacherState();
    ClassRoomWidget *window = nullptr;
    if (when == QLatin1String("device check")) {
        // A camera changed since the last check: the check comes before the class.
        LocalSetting::instance()->setLastCamera(QStringLiteral("Camera gone since"));
        SessionOptions options;
        options.role = 0;
        m_session.configure(options);
        m_session.start();
        QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); },
                                30000));
        QVERIFY(!SessionFixture::window()->isVisible());
        teacherState();
        SessionFixture::joinFromWizard(SessionFixture::topLevel<CheckDeviceStepDialog>());
        QVERIFY(SessionFixture::waitClassShown());
        window = SessionFixture::window();
    } else {
        window = enterClass();
        QVERIFY(window);
        if (when == QLatin1String("window"))
            teacherState();
    }
    CanvasView *slides = readyCanvas(window, QStringLiteral("ppt."));
    QVERIFY(slides);
    for (const QPointF &point :
         { QPointF(200, 150), QPointF(350, 200), QPointF(650, 225), QPointF(800, 200) })
        QTRY_VERIFY2(colourNear(pictureOf(slides), pixelOf(slides, point), Qt::blue),
                     qPrintable(text(pixelOf(slides, point))));

    // The teacher turns to the whiteboard.
    teacherSays(QStringLiteral("roomstatus"), QStringLiteral("status"),
                { { QStringLiteral("mode"), 0 }, { QStringLiteral("subMode"), 0 } });
    CanvasView *board = readyCanvas(window, QStringLiteral("board."));
    QVERIFY(board);
    for (const QPointF &point : { QPointF(100, 400), QPointF(600, 500), QPointF(1100, 600) })
        QTRY_VERIFY2(colourNear(pictureOf(board), pixelOf(board, point), Qt::darkGreen),
                     qPrintable(text(pixelOf(board, point))));
}

QTEST_MAIN(TstClassBoardStudent)
#include "tst_classboardstudent.moc"
