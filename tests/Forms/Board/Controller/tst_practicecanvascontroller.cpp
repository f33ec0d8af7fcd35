// The teacher's practice pages: the students' strokes, the teacher's records and what the
// question bank keeps reach the page they name, also when they come before the page's
// canvas is ready; the question bank is asked about the student who writes; the teacher's
// records are written back to the question bank as the practice goes on; answer areas land
// on their page in page units, also before it is ready; only tutoring shows the teacher's
// cursor and scroll to the student; a score goes to the class and the question bank.

#include "Forms/Board/Controller/practicecanvascontroller.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvaslist.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/markbutton.h"
#include "Canvas/shapeids.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/practicerecordtext.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/tiku.h"
#include "roomcore/usermanager.h"

#include <QGraphicsView>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

const QString kPage = QStringLiteral("A.12.3");
const QString kStudent = QStringLiteral("s-2001");

PracticeCanvasProtocolAlt page()
{
    return { kPage, 12, 3 };
}

std::string statusText(const QString &userId = kStudent)
{
    return PracticeRecordText::statusText(page(), userId).toStdString();
}

// A finished stroke of three points, as a pen writes it.
std::string strokeText(int id, bool erased = false)
{
    std::vector<PointData> points;
    for (int i = 0; i < 3; ++i) {
        PointData point(200 + 40 * i, 300 + 10 * i, 4);
        point.state = PointData::State(i);
        points.push_back(point);
    }
    CanvasPenProtocol record(false, id, QColor(20, 20, 200), points, CanvasProtocolBase::Pen);
    record.mark = erased;
    return PracticeRecordText::toText(record, page()).toStdString();
}

} // namespace

class TestPracticeCanvasController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void earlyRecordsWaitForTheirPage_data();
    void earlyRecordsWaitForTheirPage();
    void aFloodOfEarlyStrokesKeepsTheNewest();
    void theQuestionBankIsAskedAboutTheWritingStudent();
    void badPracticeTextIsRefused_data();
    void badPracticeTextIsRefused();
    void theTeachersRecordsAreWrittenBack();
    void answerAreasLandScaledOnTheirPage_data();
    void answerAreasLandScaledOnTheirPage();
    void onlyTutoringShowsTheTeachersCursor_data();
    void onlyTutoringShowsTheTeachersCursor();
    void aScoreReachesTheClassAndTheQuestionBank();

private:
    // The page comes as the student writes on it, and its canvas gets ready.
    CanvasView *pageReady();
    int itemsOnPage() const;

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<PracticeCanvasController> m_controller;
};

void TestPracticeCanvasController::initTestCase()
{
    qRegisterMetaType<CanvasProtocolPtr>();
    CanvasConfig::instance()->setLayoutReady(true);
}

void TestPracticeCanvasController::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("t-1"));
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    m_controller = std::make_unique<PracticeCanvasController>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(620, 500);
    CanvasList *list = m_controller->canvasList();
    static_cast<QWidget *>(list)->setParent(m_host.get());
    list->resize(m_host->size());
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestPracticeCanvasController::cleanup()
{
    m_host.reset();
    m_controller.reset();
}

CanvasView *TestPracticeCanvasController::pageReady()
{
    emit PracticeStudentManager::instance()->onUpdatePracticeStatus({ statusText() });
    CanvasList *list = m_controller->canvasList();
    if (!QTest::qWaitFor([&] { return list->canvasControl()->isReady(kPage); }))
        return nullptr;
    return list->canvas(kPage);
}

int TestPracticeCanvasController::itemsOnPage() const
{
    CanvasView *view = m_controller->canvasList()->canvas(kPage);
    return view ? view->canvasScene()->shapeItems().size() : -1;
}

void TestPracticeCanvasController::earlyRecordsWaitForTheirPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a student's live stroke") << "student live";
    QTest::newRow("the teacher's live stroke") << "teacher live";
    QTest::newRow("a student's kept stroke") << "student kept";
    QTest::newRow("the teacher's kept stroke") << "teacher kept";
    // A pen's points and then its finished stroke, both before the page: drawn once.
    QTest::newRow("a student's stroke live and kept") << "student live kept";
    QTest::newRow("the teacher's stroke live and kept") << "teacher live kept";
}

void TestPracticeCanvasController::earlyRecordsWaitForTheirPage()
{
    QFETCH(QString, kind);
    // The stroke comes first, before anyone knows its page.
    const bool student = kind.startsWith(QLatin1String("student"));
    if (kind.contains(QLatin1String("live")) && student)
        emit PracticeStudentManager::instance()->onAddPenData({ strokeText(7) });
    else if (kind.contains(QLatin1String("live")))
        emit PracticeTeacherManager::instance()->onAddPenData({ strokeText(7) });
    if (kind.contains(QLatin1String("kept")) && student)
        emit PracticeStudentManager::instance()->onRestoreCanvasData({ { "k7", strokeText(7) } });
    else if (kind.contains(QLatin1String("kept")))
        emit PracticeTeacherManager::instance()->onRestoreCanvasData({ { "k7", strokeText(7) } });
    QVERIFY(pageReady());
    QTRY_COMPARE(itemsOnPage(), 1);
    QTest::qWait(0);
    QCOMPARE(itemsOnPage(), 1);
    // The same record again draws nothing more.
    if (kind.endsWith(QLatin1String("kept"))) {
        emit PracticeStudentManager::instance()->onRestoreCanvasData({ { "k7", strokeText(7) } });
        QCOMPARE(itemsOnPage(), 1);
    }
}

// A student's pen writing far more than a page may hold before the page is announced:
// the page draws the newest strokes, up to the bound, and none of the oldest.
void TestPracticeCanvasController::aFloodOfEarlyStrokesKeepsTheNewest()
{
    const int flood = PracticePendingLive::kMaxPerPage + 20;
    for (int id = 1; id <= flood; ++id)
        emit PracticeStudentManager::instance()->onAddPenData({ strokeText(id) });
    QVERIFY(pageReady());
    QTRY_COMPARE(itemsOnPage(), PracticePendingLive::kMaxPerPage);
    // The oldest went: the first of them comes again and is drawn as new.
    emit PracticeStudentManager::instance()->onAddPenData({ strokeText(1) });
    QCOMPARE(itemsOnPage(), PracticePendingLive::kMaxPerPage + 1);
}

void TestPracticeCanvasController::theQuestionBankIsAskedAboutTheWritingStudent()
{
    QVERIFY(pageReady());
    QCOMPARE(m_controller->selectedStudentId(), kStudent);
    const auto asked
        = RoomcoreTesting::calls(QStringLiteral("Tiku"), QStringLiteral("getPageInfo"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().args.value(0).toString(), kStudent);
    QCOMPARE(asked.first().args.value(1).toString(), kPage);
    // A second student writing does not take the teacher's choice away.
    emit PracticeStudentManager::instance()->onUpdatePracticeStatus(
        { statusText(QStringLiteral("s-2002")) });
    QCOMPARE(m_controller->selectedStudentId(), kStudent);
}

void TestPracticeCanvasController::badPracticeTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("not JSON") << QByteArray("dot A");
    QTest::newRow("page name climbs out")
        << QByteArray(R"({"dot":"../../x","book":1,"pageNo":2,"userId":"s-1"})");
    QTest::newRow("page name with a separator")
        << QByteArray(R"({"dot":"a/b","book":1,"pageNo":2,"userId":"s-1"})");
    QTest::newRow("book not a number")
        << QByteArray(R"({"dot":"A.1","book":"1","pageNo":2,"userId":"s-1"})");
    QTest::newRow("negative page")
        << QByteArray(R"({"dot":"A.1","book":1,"pageNo":-2,"userId":"s-1"})");
    QTest::newRow("no student") << QByteArray(R"({"dot":"A.1","book":1,"pageNo":2})");
}

void TestPracticeCanvasController::badPracticeTextIsRefused()
{
    QFETCH(QByteArray, status);
    emit PracticeStudentManager::instance()->onUpdatePracticeStatus({ status.toStdString() });
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("Tiku"), QStringLiteral("getPageInfo")));
    QCOMPARE(m_controller->selectedStudentId(), QString());
    QCOMPARE(m_controller->canvasList()->canvasCount(), 0);
    // The question bank cannot name such a page either.
    m_controller->addDotAddress(QStringLiteral("../x"), 1, 2);
    QCOMPARE(m_controller->canvasList()->canvasCount(), 0);
}

void TestPracticeCanvasController::theTeachersRecordsAreWrittenBack()
{
    CanvasView *view = pageReady();
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    const int id = nextShapeId(kPage, 0);
    const auto own = CanvasScene::Slot::Own;
    scene->startShape(kPage, 1, ShapeType::Pen, id, QPointF(40, 50), 4, true, own);
    scene->extendShape(kPage, 1, QPointF(90, 70), 4, true, own);
    scene->finishShape(kPage, 1, ShapeType::Pen, QPointF(120, 110), 4, true, own);
    // Written back for the student while the practice goes on, without anything else.
    QTRY_VERIFY_WITH_TIMEOUT(!Tiku::instance()->teacherBoardData(kStudent, kPage).isEmpty(),
                             PracticeCanvasController::kSubmitIntervalMs * 2);
    const QString stored = Tiku::instance()->teacherBoardData(kStudent, kPage);
    QVERIFY2(stored.contains(QStringLiteral("\"id\":%1").arg(id)), qPrintable(stored));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("PracticeTeacherManager"),
                                       QStringLiteral("addShape")));
}

void TestPracticeCanvasController::answerAreasLandScaledOnTheirPage_data()
{
    QTest::addColumn<bool>("pageFirst");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("on a ready page") << true << false;
    QTest::newRow("before its page") << false << false;
    QTest::newRow("replaced before its page") << false << true;
}

void TestPracticeCanvasController::answerAreasLandScaledOnTheirPage()
{
    QFETCH(bool, pageFirst);
    QFETCH(bool, replaced);
    // The question bank gives areas in dots of a page 620 dots wide: twice the page units.
    const int dotWidth = 620;
    const QRectF dots(100, 150, 200, 80);
    const QRectF units(200, 300, 400, 160);
    Tiku *tiku = Tiku::instance();
    CanvasView *view = pageFirst ? pageReady() : nullptr;
    if (replaced)
        emit tiku->onGetAnswerArea(kPage, 4, 1, dotWidth, QRectF(10, 10, 50, 50));
    emit tiku->onGetAnswerArea(kPage, 4, 2, dotWidth, dots);
    if (!pageFirst)
        view = pageReady();
    QVERIFY(view);
    QVector<MarkButton *> buttons;
    for (QGraphicsItem *item : view->canvasScene()->items()) {
        if (auto *button = dynamic_cast<MarkButton *>(item))
            buttons << button;
    }
    QCOMPARE(buttons.size(), 1);
    MarkButton *button = buttons.first();
    QCOMPARE(button->id(), 4);
    QCOMPARE(button->markType(), 2);
    // The button's top right corner is the area's.
    const QRectF area = view->canvasScene()->toSceneRect(units);
    QCOMPARE(button->pos().x() + button->boundingRect().width(), area.right());
    QCOMPARE(button->pos().y(), area.top());
}

void TestPracticeCanvasController::onlyTutoringShowsTheTeachersCursor_data()
{
    QTest::addColumn<bool>("tutoring");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("cursor");
    QTest::newRow("tutoring, select") << true << int(ShapeType::Select) << "cursor";
    QTest::newRow("tutoring, eraser") << true << int(ShapeType::Eraser) << "eraser";
    QTest::newRow("tutoring, pen") << true << int(ShapeType::Pen) << "pencil";
    QTest::newRow("tutoring, line: no name") << true << int(ShapeType::Line) << QString();
    QTest::newRow("not tutoring") << false << int(ShapeType::Pen) << QString();
}

void TestPracticeCanvasController::onlyTutoringShowsTheTeachersCursor()
{
    QFETCH(bool, tutoring);
    QFETCH(int, tool);
    QFETCH(QString, cursor);
    QVERIFY(pageReady());
    if (tutoring)
        m_controller->startTutoring();
    QCOMPARE(m_controller->isTutoring(), tutoring);
    RoomcoreTesting::clearJournal();
    ICanvasControl *list = m_controller->canvasList()->canvasControl();
    emit list->onSetCursor(ShapeType(tool));
    emit list->onShowCursor(true);
    emit list->onSetCursorPos(nullptr, QPointF(300, 400));
    emit list->onSetScrollOffset(120.0);
    const QString manager = QStringLiteral("PracticeTeacherManager");
    const auto names = RoomcoreTesting::calls(manager, QStringLiteral("setCursor"));
    QCOMPARE(names.size(), cursor.isEmpty() ? 0 : 1);
    if (!cursor.isEmpty())
        QCOMPARE(names.first().args.value(0).toString(), cursor);
    for (const char *operation : { "showCursor", "setCursorPos", "setScrollOffset" })
        QCOMPARE(RoomcoreTesting::wasCalled(manager, QLatin1String(operation)), tutoring);
    // Ended, nothing more goes to the student.
    m_controller->stopTutoring();
    RoomcoreTesting::clearJournal();
    emit list->onSetCursor(ShapeType::Pen);
    emit list->onSetScrollOffset(10.0);
    QVERIFY(!RoomcoreTesting::wasCalled(manager, QStringLiteral("setCursor")));
    QVERIFY(!RoomcoreTesting::wasCalled(manager, QStringLiteral("setScrollOffset")));
}

void TestPracticeCanvasController::aScoreReachesTheClassAndTheQuestionBank()
{
    CanvasView *view = pageReady();
    QVERIFY(view);
    emit Tiku::instance()->onGetAnswerArea(kPage, 9, 0, 1240, QRectF(100, 100, 300, 200));
    emit m_controller->canvasList()->canvasControl()->onScoreQuestion(kPage, 9, 3);
    const auto sent = RoomcoreTesting::calls(QStringLiteral("PracticeTeacherManager"),
                                             QStringLiteral("scoreQuestion"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().args, (QVariantList { kPage, 9, 3 }));
    const auto stored
        = RoomcoreTesting::calls(QStringLiteral("Tiku"), QStringLiteral("scoreQuestion"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().args, (QVariantList { kStudent, kPage, 9, 3 }));
    // The page's mark shows the score.
    for (QGraphicsItem *item : view->canvasScene()->items()) {
        if (auto *button = dynamic_cast<MarkButton *>(item))
            QCOMPARE(button->markType(), 3);
    }
}

QTEST_MAIN(TestPracticeCanvasController)
#include "tst_practicecanvascontroller.moc"
