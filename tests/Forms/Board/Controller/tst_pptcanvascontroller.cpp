// The canvases over a slide deck: the teacher's and a student's, each through its slide
// controller, its role's slide manager and the question bank on the loopback channel.
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "boarddrawing.h"

#include "Canvas/canvasscene.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/ppttiku.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using BoardDrawing::describePage;
using BoardDrawing::draw;

namespace {

// init writes both numbers into the classroom model and submitted() filters by them. The deck
// number also shows up in expected canvas names such as ppt.id.17.3.
const qint64 kLiveId = 77;
const int kDeck = 17;

// What the question bank was given for a slide, oldest first.
QStringList submitted(int slide)
{
    // Read from the call journal, where a submission's arguments are the live id, the deck, the
    // slide and the data, in that order. Submissions for the same slide of another deck are left
    // out, so a size of 1 means this slide was submitted exactly once.
    QStringList data;
    for (const RoomJournal::Entry &call :
         RoomcoreTesting::calls(QStringLiteral("PPTTiku"), QStringLiteral("submitBoardData"))) {
        if (call.args.at(0).toLongLong() == kLiveId && call.args.at(1).toInt() == kDeck
            && call.args.at(2).toInt() == slide)
            data.append(call.args.at(3).toString());
    }
    return data;
}

// A slide's drawing as the question bank keeps it: one text.
QString textArray(int id)
{
    // Everything but the id is fixed. It is a text on purpose: under an id that also belongs to a
    // drawn rectangle, the type tells which of the two copies was kept.
    const CanvasTextProtocol text(id, QRectF(10, 10, 200, 60), QStringLiteral("x"), 40, Qt::red,
                                  false);
    return CanvasProtocolBuilder::toCanvasProtocolArray(
        { { id, std::make_shared<CanvasTextProtocol>(text) } }, nullptr);
}

// A stroke of the teacher's as it travels live: begin, move and end in one record, for a
// slide of a deck (-1: the record names no deck).
QString liveStroke(int id, int slide, int deck)
{
    std::vector<PointData> points { PointData(40, 40, 4), PointData(200, 120, 4),
                                    PointData(300, 90, 4) };
    // The first point keeps the state it was constructed with, and only the later two are marked.
    // With the End point included, the record holds a complete stroke.
    points[1].state = PointData::Move;
    points[2].state = PointData::End;
    const CanvasPenProtocol stroke(false, id, Qt::blue, points, CanvasProtocolBase::Pen);
    IndexCanvasProtocolAlt where;
    where.pageIndex = slide;
    where.resourceId = deck;
    // The slide and the deck travel inside the record next to the stroke, which is how the
    // receiving side can tell which canvas it belongs to.
    return QString::fromStdString(CanvasProtocolBuilder::toString(stroke, where));
}

int recordsIn(const QString &array)
{
    // Counts what the parser accepts, so an empty array "[]" gives 0.
    return static_cast<int>(CanvasProtocolBuilder::parseCanvasProtocolArray(array, nullptr).size());
}

} // namespace

// The question bank answers from the event loop after a slide is loaded. Tests that depend on the
// moment of an answer call the controller's answer methods directly instead, either for one slide
// or for the whole deck, and many run both forms as data rows. Results are read from the scene,
// the controller's cached shapes and the call journal.
class TestPPTCanvasController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void slideKeepsItsDrawing_data();
    void slideKeepsItsDrawing();
    void submissionAndRestoreRoundTrip();
    void answerMergesIntoUnsubmittedSlide_data();
    void answerMergesIntoUnsubmittedSlide();
    void answerLeavesErasedShapeOut_data();
    void answerLeavesErasedShapeOut();
    void answerKeepsOthersShapesToSubmit_data();
    void answerKeepsOthersShapesToSubmit();
    void answerReachesSlideRestoredHere_data();
    void answerReachesSlideRestoredHere();
    void answerAskedBeforeSubmissionIsDropped_data();
    void answerAskedBeforeSubmissionIsDropped();
    void clearedSlideOfTheClassDeckStaysEmpty();
    void closingTheDeckSubmits();
    void clearingASlideKeepsTheOthers();
    void clearingASlideKeepsThatSlideOfAnotherDeck();
    void liveDrawingOfAnotherDeckIsNotShown_data();
    void liveDrawingOfAnotherDeckIsNotShown();
    void answerMergesIntoRestoredRecords_data();
    void answerMergesIntoRestoredRecords();
    void repeatedSlideIsKept();
    void answerForAnotherDeckIsIgnored();
    void studentNeverSubmitsNorCallsTheTeacher();
    void previewNeitherFetchesNorSubmits();

private:
    void loadBoth(int slide);
    CanvasScene *teacherScene() const { return m_teacher->view()->canvasScene(); }
    CanvasScene *studentScene() const { return m_student->view()->canvasScene(); }

    QTemporaryDir m_dir;
    // The picture lies inside m_dir and is removed together with it.
    QString m_imagePath;
    std::unique_ptr<QWidget> m_teacherPage;
    std::unique_ptr<QWidget> m_studentPage;
    std::unique_ptr<PPTCanvasController> m_teacher;
    std::unique_ptr<PPTCanvasController> m_student;
};

void TestPPTCanvasController::initTestCase()
{
    qRegisterMetaType<CanvasProtocolPtr>();
    m_imagePath = BoardDrawing::writeImage(m_dir.path());
}

void TestPPTCanvasController::init()
{
    // The slide managers and the question bank are singletons, so drawings and journal entries of
    // the previous case must be gone before the new model is set.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->liveId = kLiveId;
    // Makes 17 the class deck, the one meant when a slide is loaded without naming a deck.
    model->pptInfo.resourceId = kDeck;
    DataCenter::instance()->setClassroomModel(model);

    m_teacherPage = std::make_unique<QWidget>();
    m_teacherPage->resize(620, 400);
    m_studentPage = std::make_unique<QWidget>();
    m_studentPage->resize(620, 400);
    m_teacher = std::make_unique<PPTCanvasController>(TeacherPPTManager::instance(),
                                                      CanvasController::Side::Teacher);
    m_student = std::make_unique<PPTCanvasController>(StudentPPTManager::instance(),
                                                      CanvasController::Side::Student);
    // Both views use the prefix "ppt". The name of a loaded canvas is built from prefix, deck and
    // slide, as in ppt.id.17.3.
    QVERIFY(m_teacher->canvasView(m_teacherPage.get(), QStringLiteral("ppt")));
    QVERIFY(m_student->canvasView(m_studentPage.get(), QStringLiteral("ppt")));
}

void TestPPTCanvasController::cleanup()
{
    // The controllers go before the widgets that host their views. One case has already dropped
    // the teacher's controller, and resetting an empty pointer does nothing.
    m_teacher.reset();
    m_student.reset();
    m_teacherPage.reset();
    m_studentPage.reset();
}

void TestPPTCanvasController::loadBoth(int slide)
{
    // Puts both sides on the same slide of deck 17. Cases that need the sides on different slides
    // or decks call loadPage on one controller alone.
    m_teacher->loadPage(slide, kDeck);
    m_student->loadPage(slide, kDeck);
}

void TestPPTCanvasController::slideKeepsItsDrawing_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "stroke", "line", "ellipse", "rectangle", "text", "image" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestPPTCanvasController::slideKeepsItsDrawing()
{
    QFETCH(QString, kind);
    loadBoth(3);
    QCOMPARE(m_teacher->view()->objectName(), QStringLiteral("ppt.id.17.3"));
    draw(m_teacher.get(), kind, m_imagePath);
    const QString slideThree = describePage(teacherScene());
    // The student's copy arrives over the channel, so it is retried; the teacher's scene is read
    // directly after drawing.
    QTRY_COMPARE(describePage(studentScene()), slideThree);

    loadBoth(4);
    QCOMPARE(m_teacher->view()->objectName(), QStringLiteral("ppt.id.17.4"));
    // Read without waiting: the new slide must be empty as soon as it is loaded, with nothing left
    // over from slide 3.
    QCOMPARE(describePage(teacherScene()), QStringLiteral("(empty)"));
    draw(m_teacher.get(), QStringLiteral("line"));
    const QString slideFour = describePage(teacherScene());
    QTRY_COMPARE(describePage(studentScene()), slideFour);

    loadBoth(3);
    QTRY_COMPARE(describePage(teacherScene()), slideThree);
    QTRY_COMPARE(describePage(studentScene()), slideThree);
    // Slide 4 is visited again after slide 3 to show that going back did not overwrite the drawing
    // made in between.
    loadBoth(4);
    QTRY_COMPARE(describePage(teacherScene()), slideFour);
    QTRY_COMPARE(describePage(studentScene()), slideFour);
}

void TestPPTCanvasController::submissionAndRestoreRoundTrip()
{
    // Set up before the drawing so that both shapes are counted when they arrive.
    QSignalSpy reachedStudents(StudentPPTManager::instance(), &ICanvasManager::onAddShapeData);
    m_teacher->loadPage(3, kDeck);
    draw(m_teacher.get(), QStringLiteral("stroke"));
    draw(m_teacher.get(), QStringLiteral("text"));
    const QString slideThree = describePage(teacherScene());
    // Drawing alone submits nothing; the submission comes with leaving the slide.
    QVERIFY(submitted(3).isEmpty());

    m_teacher->loadPage(4, kDeck); // leaving slide 3 submits it
    QCOMPARE(submitted(3).size(), 1);
    // The stroke and the text go out together in one submission, not in one submission per shape.
    QCOMPARE(recordsIn(submitted(3).first()), 2);
    QVERIFY(submitted(4).isEmpty()); // nothing drawn there
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("TeacherPPTManager"),
                                        QStringLiteral("clearAllBoard")));

    // A board that opens the deck later gets slide 3 from the question bank: the slide
    // manager's kept drawing is gone, so nothing else can give it.
    QTRY_COMPARE(reachedStudents.count(), 2);
    // Both shapes must have arrived before this reset. One arriving afterwards would put a drawing
    // back into the manager, and the later board could get it from there without asking the
    // question bank.
    StudentPPTManager::instance()->resetState();
    QWidget page;
    page.resize(620, 400);
    // Declared after its host widget, so it is destroyed first when the function ends, the same
    // order that cleanup keeps.
    PPTCanvasController later(StudentPPTManager::instance(), CanvasController::Side::Student);
    later.canvasView(&page, QStringLiteral("ppt"));
    later.loadPage(3, kDeck);
    QTRY_COMPARE(describePage(later.view()->canvasScene()), slideThree);
}

void TestPPTCanvasController::answerMergesIntoUnsubmittedSlide_data()
{
    // Chooses which of the two answer methods is called: the one for a single slide, or the one
    // that takes a map of slides for the whole deck.
    QTest::addColumn<bool>("wholeDeck");
    QTest::addColumn<bool>("answerHasDrawnId"); // the answer holds the id drawn here
    QTest::newRow("older drawing, answer for the slide") << false << false;
    QTest::newRow("older drawing, answer for the deck") << true << false;
    QTest::newRow("older copy of the stroke, answer for the slide") << false << true;
    QTest::newRow("older copy of the stroke, answer for the deck") << true << true;
}

void TestPPTCanvasController::answerMergesIntoUnsubmittedSlide()
{
    QFETCH(bool, wholeDeck);
    QFETCH(bool, answerHasDrawnId);
    // The teacher draws on a freshly opened slide before the question bank answers.
    m_teacher->loadPage(3, kDeck);
    const int id = draw(m_teacher.get(), QStringLiteral("rectangle"));
    // The rectangle's description is kept so that later checks can tell whether the answer changed
    // it.
    const QString stroke = BoardDrawing::describe(teacherScene(), id);
    const QString key = CanvasController::pageKey(3, kDeck);
    // The slide is dirty: it holds something not yet submitted. This is the state in which an
    // answer has to be merged and must not replace what is there.
    QVERIFY(m_teacher->isDirty(key));

    // In the first two rows the answer brings a text with id 105, which is missing here. In the
    // other two it brings a text under the id of the drawn rectangle, so the two copies compete.
    const int older = answerHasDrawnId ? id : 105;
    if (wholeDeck)
        m_teacher->onGetAllTikuPptCanvasData(kDeck,
                                             { { 3, textArray(older) }, { 5, textArray(older) } });
    else
        m_teacher->onGetTikuPptCanvasData(kDeck, 3, textArray(older));

    // What was drawn here wins over the answer's copy, also when both have the same id.
    QCOMPARE(BoardDrawing::describe(teacherScene(), id), stroke);
    // Both sides of the comparison are truth values. With a new id, 105 must be on the scene; with
    // the drawn id there was no 105 in the answer, so it must be absent.
    if (!wholeDeck) // the slide on show takes the older drawing at once
        QCOMPARE(BoardDrawing::describe(teacherScene(), 105) != QLatin1String("none"),
                 !answerHasDrawnId);
    m_teacher->loadPage(4, kDeck);
    QCOMPARE(submitted(3).size(), 1);
    const CanvasProtocolPtrMap stored
        = CanvasProtocolBuilder::parseCanvasProtocolArray(submitted(3).first(), nullptr);
    // Two records when the answer brought a new id, one when it only repeated the drawn id.
    // Merging goes by id and does not append.
    QCOMPARE(stored.size(), size_t(answerHasDrawnId ? 1 : 2));
    QVERIFY(stored.count(id) == 1);
    // The answer's copy is a text, so finding a rectangle under this id proves that the drawn
    // shape was submitted.
    QCOMPARE(stored.at(id)->type, CanvasProtocolBase::Rectangle);
    QCOMPARE(stored.count(105), size_t(answerHasDrawnId ? 0 : 1));

    m_teacher->loadPage(3, kDeck);
    // The merged slide must survive leaving and coming back, not just the submission.
    QCOMPARE(BoardDrawing::describe(teacherScene(), id), stroke);
    QCOMPARE(teacherScene()->shapeItems().size(), answerHasDrawnId ? 1 : 2);
}

void TestPPTCanvasController::answerLeavesErasedShapeOut_data()
{
    QTest::addColumn<bool>("wholeDeck");
    QTest::newRow("answer for the slide") << false;
    QTest::newRow("answer for the deck") << true;
}

void TestPPTCanvasController::answerLeavesErasedShapeOut()
{
    QFETCH(bool, wholeDeck);
    m_teacher->loadPage(3, kDeck);
    // Gives the slide its text from the question bank, so the shape erased below is one that the
    // bank knows and could send again.
    m_teacher->onGetTikuPptCanvasData(kDeck, 3, textArray(105));
    QCOMPARE(teacherScene()->shapeItems().size(), 1);
    const int id = draw(m_teacher.get(), QStringLiteral("line"));
    // With the line drawn there are two shapes, and erasing the text leaves one. The controller
    // has to remember that 105 was erased, as its absence alone looks the same as a shape that has
    // not arrived yet.
    teacherScene()->eraseShape(teacherScene()->canvasId(), 105, true, true);
    QCOMPARE(teacherScene()->shapeItems().size(), 1);

    // A second copy of the slide, from before the erasure, answers late.
    if (wholeDeck)
        m_teacher->onGetAllTikuPptCanvasData(kDeck, { { 3, textArray(105) } });
    else
        m_teacher->onGetTikuPptCanvasData(kDeck, 3, textArray(105));

    QCOMPARE(BoardDrawing::describe(teacherScene(), 105), QStringLiteral("none"));
    m_teacher->loadPage(4, kDeck);
    QCOMPARE(submitted(3).size(), 1);
    const CanvasProtocolPtrMap stored
        = CanvasProtocolBuilder::parseCanvasProtocolArray(submitted(3).first(), nullptr);
    // Only the line is submitted. Had the late answer put the text back, the question bank would
    // have kept it for good.
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored.count(id), size_t(1));
    m_teacher->loadPage(3, kDeck);
    // Loading the slide again must not bring the text back from the cached shapes either.
    QCOMPARE(BoardDrawing::describe(teacherScene(), 105), QStringLiteral("none"));
}

void TestPPTCanvasController::answerKeepsOthersShapesToSubmit_data()
{
    QTest::addColumn<bool>("wholeDeck");
    QTest::newRow("answer for the slide") << false;
    QTest::newRow("answer for the deck") << true;
}

void TestPPTCanvasController::answerKeepsOthersShapesToSubmit()
{
    QFETCH(bool, wholeDeck);
    m_teacher->loadPage(3, kDeck);
    // Without this pause the bank's own answer could arrive in the middle of the steps below and
    // mix with the one passed in by the test.
    QTest::qWait(50); // the question bank's answer for slide 3 (empty) comes and goes
    // A student's finished shape reaches the teacher's slide live.
    CanvasPenProtocol line(false, 301, Qt::red, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 3;
    where.resourceId = kDeck;
    // Called directly, as if a restore had arrived. The record itself names slide 3 and deck 17;
    // the controller files it by those.
    m_teacher->onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(line, where) } });
    const QString key = CanvasController::pageKey(3, kDeck);
    // A shape that came from someone else makes the teacher's slide dirty too, so it will be part
    // of the next submission.
    QVERIFY(m_teacher->isDirty(key));

    if (wholeDeck)
        m_teacher->onGetAllTikuPptCanvasData(kDeck, { { 3, textArray(105) } });
    else
        m_teacher->onGetTikuPptCanvasData(kDeck, 3, textArray(105));

    QVERIFY(m_teacher->isDirty(key)); // the question bank lacks the student's shape
    // Leaving the slide submits the union of both sources: 301 from the student and 105 from the
    // answer, hence two records.
    m_teacher->loadPage(4, kDeck);
    QCOMPARE(submitted(3).size(), 1);
    const CanvasProtocolPtrMap stored
        = CanvasProtocolBuilder::parseCanvasProtocolArray(submitted(3).first(), nullptr);
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored.count(301), size_t(1));
    QCOMPARE(stored.count(105), size_t(1));
}

void TestPPTCanvasController::answerReachesSlideRestoredHere_data()
{
    // The two flags give four rows: both answer methods, each with and without a shape of the
    // student's own.
    QTest::addColumn<bool>("wholeDeck");
    QTest::addColumn<bool>("ownShape"); // the student also drew on the slide
    QTest::newRow("answer for the slide") << false << false;
    QTest::newRow("answer for the deck") << true << false;
    QTest::newRow("student's own shape, answer for the slide") << false << true;
    QTest::newRow("student's own shape, answer for the deck") << true << true;
}

void TestPPTCanvasController::answerReachesSlideRestoredHere()
{
    QFETCH(bool, wholeDeck);
    QFETCH(bool, ownShape);
    m_student->loadPage(3, kDeck);
    QTest::qWait(50); // the question bank's answer for slide 3 (empty) comes and goes
    // Without a shape of the student's own the id is -1, which no shape has. Both descriptions
    // then say that nothing was found, and the last comparison holds by itself.
    const int own = ownShape ? draw(m_student.get(), QStringLiteral("ellipse")) : -1;
    const QString ownDrawing = BoardDrawing::describe(studentScene(), own);
    // The teacher's drawing reaches the student's slide by a restore: the slide changed,
    // but not by the student's hand.
    CanvasPenProtocol line(false, 301, Qt::red, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 3;
    where.resourceId = kDeck;
    m_student->onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(line, where) } });
    const QString key = CanvasController::pageKey(3, kDeck);
    // The restored shape alone makes the slide dirty. The test shows that this state must not keep
    // the answer out.
    QVERIFY(m_student->isDirty(key));

    const QString answer = textArray(105);
    if (wholeDeck) {
        m_student->onGetAllTikuPptCanvasData(kDeck, { { 3, answer } });
        // An answer for the deck is checked by leaving the slide and returning, which fills the
        // scene from what the controller kept. An answer for the slide is checked on the scene
        // straight away.
        m_student->loadPage(4, kDeck);
        m_student->loadPage(3, kDeck);
    } else {
        m_student->onGetTikuPptCanvasData(kDeck, 3, answer);
    }

    QVERIFY2(describePage(studentScene()).contains(QLatin1String("id=105")),
             qPrintable(describePage(studentScene())));
    // Taking in the answer must leave the student's own shape exactly as it was drawn.
    QCOMPARE(BoardDrawing::describe(studentScene(), own), ownDrawing);
}

void TestPPTCanvasController::answerAskedBeforeSubmissionIsDropped_data()
{
    QTest::addColumn<bool>("askedAgain"); // the slide is shown again after the submission
    QTest::newRow("answer to the question before the submission") << false;
    QTest::newRow("answer to a question after the submission") << true;
}

void TestPPTCanvasController::answerAskedBeforeSubmissionIsDropped()
{
    QFETCH(bool, askedAgain);
    // Answers still on their way from earlier cases are delivered first.
    QCoreApplication::sendPostedEvents(PPTTiku::instance(), QEvent::MetaCall);
    m_teacher->loadPage(3, kDeck); // asks the question bank; the answer is slow
    // The slide's drawing comes live; the teacher erases it and leaves the slide, which
    // submits it empty.
    const CanvasTextProtocol text(105, QRectF(10, 10, 200, 60), QStringLiteral("x"), 40, Qt::red,
                                  false);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 3;
    where.resourceId = kDeck;
    // Puts the text on the slide before the bank's answer has been delivered; the event loop has
    // not run since the question was asked.
    m_teacher->onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(text, where) } });
    QCOMPARE(teacherScene()->shapeItems().size(), 1);
    // Erasing the only shape leaves an empty slide that has nevertheless changed, so leaving it
    // still has to submit.
    teacherScene()->eraseShape(teacherScene()->canvasId(), 105, true, true);
    m_teacher->loadPage(4, kDeck);
    // Exactly one submission with an empty array. An untouched slide submits nothing at all, so
    // "[]" is what tells the question bank that the drawing is gone.
    QCOMPARE(submitted(3), QStringList { QStringLiteral("[]") });
    if (askedAgain) {
        // The slow answers arrive first; showing slide 3 again asks anew.
        QSignalSpy answers(PPTTiku::instance(), &PPTTiku::onGetCanvasData);
        // Loading slides 3 and 4 asked two questions, so two answers are due. They can only arrive
        // once this wait runs the event loop, which is why the spy created just before it misses
        // none.
        QTRY_COMPARE(answers.count(), 2);
        // Asked after the submission, so an answer that comes now may be taken, whereas one to the
        // earlier question would undo the erasure.
        m_teacher->loadPage(3, kDeck);
    }

    // What the question bank held when it was asked: the text not erased yet.
    m_teacher->onGetTikuPptCanvasData(kDeck, 3, textArray(105));

    // The slide has to be on show for its scene to be checked. The checks follow without a return
    // to the event loop, so the bank's answer to this new question cannot mix in.
    if (!askedAgain)
        m_teacher->loadPage(3, kDeck);
    const QString shown = BoardDrawing::describe(teacherScene(), 105);
    // The same answer is passed in for both rows. It must show up only where the slide was asked
    // for again after the submission.
    QCOMPARE(shown != QLatin1String("none"), askedAgain);
    // The cached shapes must agree with the scene; a dropped answer that stayed in the cache would
    // appear at the next visit.
    QCOMPARE(m_teacher->cachedShapes(CanvasController::pageKey(3, kDeck)).count(105),
             size_t(askedAgain ? 1 : 0));
}

void TestPPTCanvasController::clearedSlideOfTheClassDeckStaysEmpty()
{
    // Slides shown without naming the deck are the class deck's (17).
    m_teacher->loadPage(3);
    draw(m_teacher.get(), QStringLiteral("rectangle"));
    // Clearing submits the empty slide at once, and leaving it afterwards must not submit it a
    // second time.
    m_teacher->clearBoard();
    QCOMPARE(describePage(teacherScene()), QStringLiteral("(empty)"));
    m_teacher->loadPage(4);
    m_teacher->loadPage(3);

    QCOMPARE(describePage(teacherScene()), QStringLiteral("(empty)"));
    // A slide loaded without a deck could be cached under deck -1 or under the class deck 17. Both
    // keys must be empty, or the cleared rectangle could return under the other one.
    QVERIFY(m_teacher->cachedShapes(CanvasController::pageKey(3, -1)).empty());
    QVERIFY(m_teacher->cachedShapes(CanvasController::pageKey(3, kDeck)).empty());
    // The submission names deck 17 although the slide was loaded without a deck; submitted() would
    // not find it otherwise.
    QCOMPARE(submitted(3), QStringList { QStringLiteral("[]") });
}

void TestPPTCanvasController::closingTheDeckSubmits()
{
    m_teacher->loadPage(3, kDeck);
    draw(m_teacher.get(), QStringLiteral("ellipse"));

    // The slide is not left by loading another one here, so release has to submit the drawing
    // itself.
    m_teacher->release(); // the slide module closes

    QCOMPARE(submitted(3).size(), 1);
    QCOMPARE(recordsIn(submitted(3).first()), 1);
}

void TestPPTCanvasController::clearingASlideKeepsTheOthers()
{
    loadBoth(3);
    draw(m_teacher.get(), QStringLiteral("text"));
    const QString slideThree = describePage(teacherScene());
    // The text must have reached the student before the slides change, since slide 3 is compared
    // on both sides at the end.
    QTRY_COMPARE(describePage(studentScene()), slideThree);
    loadBoth(4);
    draw(m_teacher.get(), QStringLiteral("line"));
    QTRY_VERIFY(describePage(studentScene()) != QLatin1String("(empty)"));

    m_teacher->clearBoard();

    // The empty submission is recorded as soon as clearBoard returns, and for slide 4 alone.
    QCOMPARE(submitted(4), QStringList { QStringLiteral("[]") });
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("TeacherPPTManager"),
                                        QStringLiteral("clearAllBoard")));
    // Clearing travels to the student too, but takes only the slide on show there.
    QTRY_COMPARE(describePage(studentScene()), QStringLiteral("(empty)"));
    loadBoth(3);
    QTRY_COMPARE(describePage(teacherScene()), slideThree);
    QTRY_COMPARE(describePage(studentScene()), slideThree);
}

void TestPPTCanvasController::clearingASlideKeepsThatSlideOfAnotherDeck()
{
    loadBoth(4);
    draw(m_teacher.get(), QStringLiteral("text"));
    const QString deckSlide = describePage(teacherScene());
    QTRY_COMPARE(describePage(studentScene()), deckSlide);
    // From here the two sides show slide 4 of different decks, 17 and 18, so the slide number
    // alone no longer tells the canvases apart.
    m_teacher->loadPage(4, kDeck + 1); // the student stays on the first deck
    draw(m_teacher.get(), QStringLiteral("line"));
    // Set up after the drawing and still expected to catch it, because the shape reaches the
    // student's manager through the event loop.
    QSignalSpy drawn(StudentPPTManager::instance(), &ICanvasManager::onAddShapeData);
    QTRY_COMPARE(drawn.count(), 1);
    const QString studentSlide = describePage(studentScene());
    // An empty slide could not show whether the clear wrongly reached it.
    QVERIFY(studentSlide != QLatin1String("(empty)"));
    QSignalSpy cleared(StudentPPTManager::instance(), &ICanvasManager::onClearBoard);

    m_teacher->clearBoard();

    // Waits until the clear has arrived; comparing earlier would pass simply because nothing had
    // happened yet.
    QTRY_COMPARE(cleared.count(), 1);
    QCOMPARE(describePage(studentScene()), studentSlide);
    // What a member that opens the deck now is handed: the first deck's slide 4 only.
    for (ICanvasManager *manager : std::initializer_list<ICanvasManager *> {
             TeacherPPTManager::instance(), StudentPPTManager::instance() }) {
        // Connected before syncBoard is called, so the restore is caught whether it is emitted
        // during the call or later.
        QSignalSpy restored(manager, &ICanvasManager::onRestoreCanvasData);
        manager->syncBoard();
        QTRY_COMPARE(restored.count(), 1);
        const auto records = restored.first().first().value<StringMap>();
        // One record is left, the text on deck 17. A second would be the cleared line of deck 18,
        // and none would mean that the clear went by slide number alone.
        QCOMPARE(records.size(), size_t(1));
        IndexCanvasProtocolAlt where;
        // Parsing also fills in the slide and deck named by the record, which are checked next.
        QVERIFY(CanvasProtocolBuilder::parseCanvasProtocol(records.begin()->second, &where));
        QCOMPARE(where.resourceId, kDeck);
        QCOMPARE(where.pageIndex, 4);
    }
}

void TestPPTCanvasController::liveDrawingOfAnotherDeckIsNotShown_data()
{
    QTest::addColumn<QString>("type"); // "pen": live points; "change": a changed shape
    QTest::addColumn<int>("deck");
    QTest::addColumn<bool>("shown");
    QTest::newRow("points, deck on show") << QStringLiteral("pen") << kDeck << true;
    QTest::newRow("points, same slide of another deck")
        << QStringLiteral("pen") << kDeck + 1 << false;
    // A record without a deck is taken for the deck on show, so it appears.
    QTest::newRow("points naming no deck") << QStringLiteral("pen") << -1 << true;
    QTest::newRow("change, deck on show") << QStringLiteral("change") << kDeck << true;
    QTest::newRow("change, same slide of another deck")
        << QStringLiteral("change") << kDeck + 1 << false;
}

void TestPPTCanvasController::liveDrawingOfAnotherDeckIsNotShown()
{
    QFETCH(QString, type);
    QFETCH(int, deck);
    QFETCH(bool, shown);
    m_student->loadPage(4, kDeck);
    QCOMPARE(describePage(studentScene()), QStringLiteral("(empty)"));

    // Comes in as a message from the teacher, so the student's manager and controller handle it as
    // they would a live one.
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("ppt"), type,
                                       { { "record", liveStroke(205, 4, deck) } });

    // Live drawing is shown during the delivery, so the scene is read without waiting.
    QCOMPARE(studentScene()->shapeItems().size(), shown ? 1 : 0);
    // Only the two rows for deck 18 go on; there the shape must be kept for its own deck.
    if (deck == -1 || deck == kDeck)
        return;
    // The finished stroke reaches the deck it was drawn on.
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("ppt"),
                                       QStringLiteral("shape"),
                                       { { "record", liveStroke(205, 4, deck) } });
    // The finished shape must not appear on deck 17 either, although the slide number matches.
    QCOMPARE(studentScene()->shapeItems().size(), 0);
    // Opening deck 18 at slide 4 brings out the stroke that was put aside, which shows that it was
    // filed there and not thrown away.
    m_student->loadPage(4, deck);
    QTRY_COMPARE(studentScene()->shapeItems().size(), 1);
}

void TestPPTCanvasController::answerMergesIntoRestoredRecords_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("wholeDeck");
    QTest::addColumn<QStringList>("shown");
    // These are fragments of the text describePage returns; their number is also the number of
    // shapes the controller must have kept.
    const QStringList restoredOnly { QStringLiteral("id=301") };
    const QStringList both { QStringLiteral("id=105"), QStringLiteral("id=301") };
    QTest::newRow("empty answer for the slide") << QStringLiteral("[]") << false << restoredOnly;
    QTest::newRow("empty answer for the deck") << QStringLiteral("[]") << true << restoredOnly;
    QTest::newRow("answer with a new record") << textArray(105) << false << both;
    QTest::newRow("deck answer with a new record") << textArray(105) << true << both;
}

void TestPPTCanvasController::answerMergesIntoRestoredRecords()
{
    QFETCH(QString, answer);
    QFETCH(bool, wholeDeck);
    QFETCH(QStringList, shown);
    m_student->loadPage(3, kDeck);
    QTest::qWait(50); // the question bank's answer for slide 3 (empty) comes and goes
    CanvasPenProtocol line(false, 301, Qt::red, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 3;
    where.resourceId = kDeck;
    // Shape 301 is now known only from the restore. An empty answer from the question bank must
    // not be read as a sign that it was removed.
    m_student->onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(line, where) } });

    if (wholeDeck)
        m_student->onGetAllTikuPptCanvasData(kDeck, { { 3, answer } });
    else
        m_student->onGetTikuPptCanvasData(kDeck, 3, answer);
    // Going away and back fills the scene from the kept shapes, so a merge that reached only the
    // visible scene would fail.
    m_student->loadPage(4, kDeck);
    m_student->loadPage(3, kDeck);

    const QString page = describePage(studentScene());
    for (const QString &id : shown)
        QVERIFY2(page.contains(id), qPrintable(page));
    const CanvasProtocolPtrMap kept = m_student->cachedShapes(CanvasController::pageKey(3, kDeck));
    // Finding the ids proves that nothing is missing; the count proves that nothing was added or
    // doubled.
    QCOMPARE(kept.size(), size_t(shown.size()));
}

void TestPPTCanvasController::repeatedSlideIsKept()
{
    m_teacher->loadPage(4, kDeck);
    draw(m_teacher.get(), QStringLiteral("rectangle"));
    const QString drawn = describePage(teacherScene());
    // Loading the slide already on show is not leaving it, so the drawing stays and no submission
    // is made.
    m_teacher->loadPage(4, kDeck);
    QCOMPARE(describePage(teacherScene()), drawn);
    QVERIFY(submitted(4).isEmpty());
    // The same slide of another deck is another canvas.
    m_teacher->loadPage(4, kDeck + 1);
    QCOMPARE(describePage(teacherScene()), QStringLiteral("(empty)"));
    // The deck is part of the canvas name: 18 takes the place of 17 while the slide number stays
    // 4.
    QCOMPARE(m_teacher->view()->objectName(), QStringLiteral("ppt.id.18.4"));
}

void TestPPTCanvasController::answerForAnotherDeckIsIgnored()
{
    const QString other = textArray(105);
    m_teacher->loadPage(3, kDeck);
    // Deck 9 is not on show, but the slide number matches. Both answer methods must compare the
    // deck before they take the data.
    m_teacher->onGetTikuPptCanvasData(9, 3, other);
    m_teacher->onGetAllTikuPptCanvasData(9, { { 3, other } });
    QCOMPARE(describePage(teacherScene()), QStringLiteral("(empty)"));
    // The foreign answer must not be kept for later either; it would otherwise appear when that
    // deck was opened.
    QVERIFY(m_teacher->cachedShapes(CanvasController::pageKey(3, 9)).empty());
    // The deck on show takes it.
    m_teacher->onGetTikuPptCanvasData(kDeck, 3, other);
    QVERIFY(describePage(teacherScene()).startsWith(QLatin1String("id=105")));
}

void TestPPTCanvasController::studentNeverSubmitsNorCallsTheTeacher()
{
    // With the teacher's controller gone, what the journal records from here on was caused by the
    // student's side.
    m_teacher.reset();
    // Cleared after the reset, so calls made while the teacher's controller went down are not
    // counted against the student.
    RoomcoreTesting::clearJournal();
    UserManager::instance()->setRole(0);
    m_student->loadPage(3, kDeck);
    CanvasPenProtocol line(false, 301, Qt::red, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 3;
    where.resourceId = kDeck;
    m_student->onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(line, where) } });
    // The slide does hold something unsubmitted. On an unchanged slide the missing submission
    // would prove nothing.
    QVERIFY(m_student->isDirty(CanvasController::pageKey(3, kDeck)));
    m_student->loadPage(4, kDeck);
    // The three occasions that make a teacher's board submit are tried in turn: leaving the slide,
    // asking for it directly and closing the deck.
    m_student->submitPptBoardData();
    m_student->release();
    QTest::qWait(50); // answers from the event loop

    QVERIFY(
        !RoomcoreTesting::wasCalled(QStringLiteral("PPTTiku"), QStringLiteral("submitBoardData")));
    // Goes through the whole journal and not through a list of known calls, so a call to a class
    // whose name starts with Teacher fails the test and is named in the message, as in
    // TeacherPPTManager.clearAllBoard.
    for (const RoomJournal::Entry &call : RoomJournal::instance()->entries())
        QVERIFY2(!call.className.startsWith(QLatin1String("Teacher")),
                 qPrintable(call.className + QLatin1Char('.') + call.operation));
}

void TestPPTCanvasController::previewNeitherFetchesNorSubmits()
{
    // Set on the model after the controllers were created, so they have to look at it when a slide
    // is loaded or left.
    DataCenter::instance()->getClassroomModel()->preview = true;
    m_teacher->loadPage(3, kDeck);
    draw(m_teacher.get(), QStringLiteral("rectangle"));
    // Leaving a drawn slide and closing the deck both submit outside a preview, so the missing
    // calls below are due to the preview flag.
    m_teacher->loadPage(4, kDeck);
    m_teacher->release();
    // The journal is read at the end, so this covers both slides that were loaded.
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("PPTTiku"), QStringLiteral("getBoardData")));
    QVERIFY(
        !RoomcoreTesting::wasCalled(QStringLiteral("PPTTiku"), QStringLiteral("submitBoardData")));
}

QTEST_MAIN(TestPPTCanvasController)
#include "tst_pptcanvascontroller.moc"
