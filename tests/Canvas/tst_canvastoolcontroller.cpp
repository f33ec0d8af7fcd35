// The tools driven with scene points and buttons, no window and no events, in a room of
// the test's making.
#include "Canvas/canvasconfig.h"
#include "Canvas/canvasroomcontext.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvastoolcontroller.h"
#include "Canvas/ishapebase.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class TestRoom : public CanvasRoomContext
{
public:
    int localRole() const override { return role; }
    bool studentPenAuthorised() const override { return authorised; }
    int nextShapeId(const QString &, int offset) const override { return ++last * 100 + offset; }
    void reportStudentText() const override { ++textReports; }

    int role = 1;
    bool authorised = true;
    mutable int last = 0;
    mutable int textReports = 0;
};

struct Passed
{
    int press = 0;
    int move = 0;
    int release = 0;
    CanvasToolController::PassOn passOn()
    {
        return { [this]() { ++press; }, [this]() { ++move; },
                 [this]() {
                     ++release;
                 } };
    }
};

// Whether the tools take the pointer as no longer pressed: a move without a button is
// then the pointer passing over, handed on; while pressed it is ignored.
bool pressOver(CanvasToolController &tools)
{
    Passed hover;
    tools.move(QPointF(300, 300), Qt::NoButton, hover.passOn());
    return hover.move == 1;
}

} // namespace

class TestCanvasToolController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragUnderATool_data();
    void dragUnderATool();
    void nothingBeforeTheSceneIsSized();
    void otherButtonsAreLeftAlone();
    void penWidthTravelsInPageUnits_data();
    void penWidthTravelsInPageUnits();

private:
    void drag(const QVector<QPointF> &points, Passed *passed);

    TestRoom m_room;
    std::unique_ptr<CanvasScene> m_scene;
};

void TestCanvasToolController::init()
{
    m_room = TestRoom();
    m_scene = std::make_unique<CanvasScene>();
    m_scene->setRoom(&m_room);
    m_scene->setCanvasId(QStringLiteral("tools"));
}

void TestCanvasToolController::cleanup()
{
    m_scene.reset();
}

void TestCanvasToolController::drag(const QVector<QPointF> &points, Passed *passed)
{
    CanvasToolController &tools = m_scene->tools();
    tools.press(points.first(), Qt::LeftButton, passed->passOn());
    for (int i = 1; i < points.size(); ++i)
        tools.move(points.at(i), Qt::LeftButton, passed->passOn());
    tools.release(points.last(), Qt::LeftButton, passed->passOn());
}

void TestCanvasToolController::dragUnderATool_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("authorised");
    QTest::addColumn<int>("items"); // on the page afterwards
    QTest::addColumn<int>("sent"); // records of finished shapes
    QTest::addColumn<int>("passedOn"); // events left to the graphics scene
    QTest::addColumn<int>("textReports"); // usage reports of a student's text box
    QTest::newRow("teacher's pen") << 2 << 1 << true << 1 << 1 << 0 << 0;
    QTest::newRow("teacher's rectangle") << 5 << 1 << true << 1 << 1 << 0 << 0;
    QTest::newRow("teacher's select") << 0 << 1 << true << 0 << 0 << 4 << 0;
    QTest::newRow("teacher's mouse") << 9 << 1 << true << 0 << 0 << 3 << 0;
    // The press on an empty page erases nothing and is the tool's; the release finds the
    // page empty.
    QTest::newRow("teacher's eraser") << 1 << 1 << true << 0 << 0 << 0 << 0;
    // A text box is placed, and sent only when its editing ends; the teacher's press goes
    // to the graphics scene first, in case it falls on a selected text box.
    QTest::newRow("teacher's text") << 7 << 1 << true << 1 << 0 << 1 << 0;
    QTest::newRow("student's text, authorised") << 7 << 0 << true << 1 << 0 << 0 << 1;
    QTest::newRow("student's pen, authorised") << 2 << 0 << true << 1 << 1 << 0 << 0;
    // The pen is drawn locally while held, then taken back: nothing stays, nothing is sent.
    QTest::newRow("student's line, not authorised") << 3 << 0 << false << 0 << 0 << 3 << 0;
}

void TestCanvasToolController::dragUnderATool()
{
    QFETCH(int, tool);
    QFETCH(int, role);
    QFETCH(bool, authorised);
    QFETCH(int, items);
    QFETCH(int, sent);
    QFETCH(int, passedOn);
    QFETCH(int, textReports);
    m_room.role = role;
    m_room.authorised = authorised;
    m_scene->setPenAuthority(authorised);
    m_scene->setSceneSize(620, 400);
    m_scene->setShapeType(tool);
    QSignalSpy added(m_scene.get(), &ICanvasControl::onAddShape);
    QSignalSpy cleared(m_scene.get(), &ICanvasControl::onClearBoard);

    Passed passed;
    drag({ QPointF(40, 40), QPointF(80, 60), QPointF(140, 90) }, &passed);

    QCOMPARE(m_scene->shapeItems().size(), items);
    QCOMPARE(added.count(), sent);
    QCOMPARE(passed.press + passed.move + passed.release, passedOn);
    QCOMPARE(m_room.textReports, textReports);
    QCOMPARE(cleared.count(), tool == 1 ? 1 : 0);
    QVERIFY(!m_scene->currentItem(CanvasScene::Slot::Own) || !authorised);
    QVERIFY(pressOver(m_scene->tools()));
    if (items)
        QCOMPARE(IShapeBase::fromItem(m_scene->shapeItems().first())->id(), 100);
}

void TestCanvasToolController::nothingBeforeTheSceneIsSized()
{
    Passed passed;
    drag({ QPointF(40, 40), QPointF(80, 60) }, &passed);
    QVERIFY(m_scene->shapeItems().isEmpty());
    QCOMPARE(passed.press + passed.move + passed.release, 0);
    QCOMPARE(m_room.last, 0);
}

void TestCanvasToolController::otherButtonsAreLeftAlone()
{
    m_scene->setSceneSize(620, 400);
    m_scene->setPenAuthority(true);
    Passed passed;
    CanvasToolController &tools = m_scene->tools();
    tools.press(QPointF(40, 40), Qt::RightButton, passed.passOn());
    QVERIFY(pressOver(tools));
    QVERIFY(!m_scene->currentItem(CanvasScene::Slot::Own));
    tools.release(QPointF(40, 40), Qt::RightButton, passed.passOn());
    QCOMPARE(passed.press + passed.release, 0);
}

void TestCanvasToolController::penWidthTravelsInPageUnits_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("tool");
    QTest::newRow("teacher's stroke") << 1 << 2;
    QTest::newRow("teacher's rectangle") << 1 << 5;
    QTest::newRow("student's stroke") << 0 << 2;
    QTest::newRow("student's line") << 0 << 3;
}

void TestCanvasToolController::penWidthTravelsInPageUnits()
{
    QFETCH(int, role);
    QFETCH(int, tool);
    m_room.role = role;
    m_scene->setPenAuthority(true);
    m_scene->setSceneSize(620, 400); // two page units to a scene unit
    // The width the member chose, 4 page units: the teacher's tool bar gives it to the
    // page, a student's pen takes it from the tool settings.
    CanvasConfig::instance()->setPenWidth(4);
    m_scene->setPenWidth(4);
    m_scene->setShapeType(tool);
    QSignalSpy added(m_scene.get(), &ICanvasControl::onAddShape);
    Passed passed;
    drag({ QPointF(40, 40), QPointF(80, 60), QPointF(140, 90) }, &passed);

    QCOMPARE(added.count(), 1);
    const auto record = added.first().at(1).value<CanvasProtocolPtr>();
    QVERIFY(!record->points.empty());
    for (const PointData &point : record->points)
        QCOMPARE(point.width, 4.0);
    QCOMPARE(record->points.front().x, 80.0);
    QCOMPARE(IShapeBase::fromItem(m_scene->shapeItems().first())->pen().widthF(), 2.0);
}

QTEST_MAIN(TestCanvasToolController)
#include "tst_canvastoolcontroller.moc"
