// The slide module of the teacher in a real web engine with the demo deck: the teacher
// turns slides and steps and Roomcore carries them; a student's module beside it (its own
// slide canvas, the student's slide manager, the loopback channel) follows; the player's
// known failure reloads the page and comes back to the same place.

#include "Forms/Board/PPT/pptmodule.h"

#include "deckpage.h"

#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/PPT/pptjsbridgeispring.h"

#include "BaseWidgets/dwebengineview.h"
#include "Canvas/canvasconfig.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using DeckPage::kWaitMs;

namespace {

const int kDeck = 17;

// What Roomcore holds of the teacher's deck, as the teacher's manager heard it back.
QString roomPlace()
{
    const TeacherPPTManager *manager = TeacherPPTManager::instance();
    return QStringLiteral("%1/%2").arg(manager->deckPageIndex()).arg(manager->deckAnimationIndex());
}

// The teacher's slide usage reports so far: action, text, page key.
QList<QVariantList> slideReports()
{
    QList<QVariantList> reports;
    for (const RoomJournal::Entry &call : RoomcoreTesting::calls(
             QStringLiteral("ActionTracting"), QStringLiteral("sendTeacherAction")))
        reports << call.args;
    return reports;
}

QString place(int slide, int scene)
{
    return QStringLiteral("%1/%2").arg(slide).arg(scene);
}

} // namespace

class TestPPTModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void teacherTurnsSlidesAndSteps();
    void playerFailureReloadsToTheSamePlace();
    void studentFollowsTheTeacher();
    void teacherComingBackLeavesTheStudentOnHisStep();
    void teachersTurnDuringTheRestoreStands();
    void reloadedPlayerAndCanvasShowTheSameSlide();
    void closingTheModuleSubmitsTheSlides_data();
    void closingTheModuleSubmitsTheSlides();

private:
    std::unique_ptr<PPTModule> showTeacher();
    QPushButton *button(const char *name) const;
    // Waits until the navigator takes commands again.
    bool navigatorReady() const;

    std::unique_ptr<PPTModule> m_teacher;
};

void TestPPTModule::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->liveId = 77;
    model->shapeIdBlockSize = 100;
    model->pptInfo.resourceId = kDeck;
    model->pptInfo.playerUrl = QString::fromLatin1(DeckPage::kDeckUrl);
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    StudentPPTManager::instance(); // the student's slide manager listens from the start
}

void TestPPTModule::cleanup()
{
    m_teacher.reset();
}

std::unique_ptr<PPTModule> TestPPTModule::showTeacher()
{
    auto module = std::make_unique<PPTModule>(nullptr, false);
    module->resize(800, 500);
    ClassroomLayout::show(module.get());
    module->activateWindow();
    return module;
}

QPushButton *TestPPTModule::button(const char *name) const
{
    return m_teacher->findChild<QPushButton *>(QLatin1String(name));
}

bool TestPPTModule::navigatorReady() const
{
    return QTest::qWaitFor(
        [this] {
            return m_teacher->findChild<QLineEdit *>(QStringLiteral("text_current"))->isEnabled();
        },
        kWaitMs);
}

void TestPPTModule::teacherTurnsSlidesAndSteps()
{
    m_teacher = showTeacher();
    QSignalSpy inited(m_teacher.get(), &PPTModule::sigPPTInited);
    QVERIFY(DeckPage::waitInited(m_teacher.get()));
    QCOMPARE(inited.count(), 1);
    QCOMPARE(inited.first().first().toInt(), 5);
    QVERIFY(QTest::qWaitForWindowActive(m_teacher.get()));
    auto *box = m_teacher->findChild<QLineEdit *>(QStringLiteral("text_current"));
    QVERIFY(box->isVisible());
    QVERIFY(!button("previous")->isEnabled()); // on the first slide

    const auto click = [this](const char *name) {
        return [this, name] {
            button(name)->click();
        };
    };
    const auto key = [this](Qt::Key key) {
        return [this, key] {
            QTest::keyClick(m_teacher.get(), key);
        };
    };
    const auto typePage = [box](const char *text) {
        return [box, text] {
            box->setFocus();
            box->setText(QLatin1String(text));
            QTest::keyClick(box, Qt::Key_Return);
        };
    };
    // As the web channel hands the player's reports over: a map.
    const auto report = [this](const QVariantMap &info) {
        return [this, info] {
            m_teacher->bridge()->sendPPTCurInfo(info);
        };
    };
    struct Move
    {
        const char *name;
        std::function<void()> act;
        int slide;
        int scene;
        const char *call; // what the page was asked; null: nothing
        bool tellsStrip; // the slide strip hears the shown slide's number
    };
    // Slides have 0, 2, 1, 3 and 0 steps.
    const Move moves[] = {
        { "next button", click("next"), 1, 0, "nextSlide()", true },
        { "next step button", click("nextAnimation"), 1, 1, "nextStep()", true },
        { "Right key", key(Qt::Key_Right), 1, 2, "nextStep()", true },
        { "Down key past the last step", key(Qt::Key_Down), 2, 0, "nextStep()", true },
        { "Left key back over the slide", key(Qt::Key_Left), 1, 2, "prevStep()", true },
        { "previous button", click("previous"), 0, 0, "prevSlide()", true },
        { "page box", typePage("4"), 3, 0, "jumpToSlide(3)", true },
        { "Up key", key(Qt::Key_Up), 2, 1, "prevStep()", true },
        // A player report that leaves a key out, or sends it null, keeps what was shown.
        { "player report without the slide", report({ { "scene", 1 } }), 2, 1, nullptr, false },
        { "player report with a null slide", report({ { "slide", QVariant() }, { "scene", 1 } }), 2,
          1, nullptr, false },
        { "player report with a null step", report({ { "slide", 2 }, { "scene", QVariant() } }), 2,
          1, nullptr, false },
        { "page box at the shown slide", typePage("3"), 2, 1, nullptr, false },
        { "page box below the deck", typePage("0"), 2, 1, nullptr, true },
        { "page box beyond the deck", typePage("6"), 2, 1, nullptr, true },
    };
    QSignalSpy selected(m_teacher.get(), &PPTModule::sigSelectPPT);
    const auto told = [&selected] {
        return selected.isEmpty() ? 0 : selected.last().first().toInt();
    };
    for (const Move &move : moves) {
        const int callsBefore = DeckPage::read(DeckPage::view(m_teacher.get())).calls.size();
        selected.clear();
        move.act();
        QVERIFY2(DeckPage::waitFor(DeckPage::view(m_teacher.get()), move.slide, move.scene),
                 move.name);
        QVERIFY2(navigatorReady(), move.name);
        const QStringList calls
            = DeckPage::read(DeckPage::view(m_teacher.get())).calls.mid(callsBefore);
        QCOMPARE(calls, move.call ? QStringList { QLatin1String(move.call) } : QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(roomPlace(), place(move.slide, move.scene), kWaitMs);
        QCOMPARE(box->text(), QString::number(move.slide + 1));
        QTRY_COMPARE_WITH_TIMEOUT(told(), move.tellsStrip ? move.slide + 1 : 0, kWaitMs);
    }
    // A number outside the deck is put right in the box and told to the slide strip.
    typePage("9")();
    QCOMPARE(box->text(), QStringLiteral("3"));
    QCOMPARE(selected.last().first().toInt(), 3);

    // A burst of clicks sends one command: the navigator waits for the player's answer.
    const int callsBefore = DeckPage::read(DeckPage::view(m_teacher.get())).calls.size();
    button("next")->click();
    button("next")->click();
    QTest::keyClick(m_teacher.get(), Qt::Key_Right);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_teacher.get()), 3, 0));
    QVERIFY(navigatorReady());
    QCOMPARE(DeckPage::read(DeckPage::view(m_teacher.get())).calls.mid(callsBefore),
             QStringList { QStringLiteral("nextSlide()") });

    // The teacher's page reached the slide manager: plain steps forward as steps, the rest
    // as jumps.
    QVector<QPair<int, bool>> steps;
    for (const RoomJournal::Entry &call : RoomcoreTesting::calls(
             QStringLiteral("TeacherPPTManager"), QStringLiteral("setAnimationIndex")))
        steps.append({ call.args.at(0).toInt(), call.args.at(1).toBool() });
    const QVector<QPair<int, bool>> expected { { 1, false }, { 2, false }, { 0, true }, { 2, true },
                                               { 0, true },  { 1, true },  { 0, true } };
    QCOMPARE(steps, expected);

    // Usage reports: the slide left and the slide shown, on a slide change and when the
    // deck's page is hidden and shown again.
    RoomcoreTesting::clearJournal();
    QVERIFY(navigatorReady());
    button("next")->click();
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_teacher.get()), 4, 0));
    QTRY_COMPARE_WITH_TIMEOUT(slideReports().size(), 2, kWaitMs);
    m_teacher->hide();
    m_teacher->show();
    QCOMPARE(slideReports(),
             (QList<QVariantList> { { 20, QString(), QStringLiteral("17|3") },
                                    { 19, QString(), QStringLiteral("17|4") },
                                    { 20, QString(), QStringLiteral("17|4") },
                                    { 19, QString(), QStringLiteral("17|4") } }));
}

void TestPPTModule::playerFailureReloadsToTheSamePlace()
{
    m_teacher = showTeacher();
    QVERIFY(DeckPage::waitInited(m_teacher.get()));
    m_teacher->bridge()->jumpToScene(3, 2);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_teacher.get()), 3, 2));
    DeckPage::mark(DeckPage::view(m_teacher.get()));
    QSignalSpy errors(DeckPage::view(m_teacher.get()), &DWebEngineView::sigErrorLog);

    // Another failure of the page is only logged.
    DeckPage::run(DeckPage::view(m_teacher.get()),
                  QStringLiteral("(async function () { return undefined.other; })();"));
    QVERIFY(errors.wait(kWaitMs));
    QVERIFY(m_teacher->isInited());
    QVERIFY(DeckPage::read(DeckPage::view(m_teacher.get())).marked);

    // The player's known failure: the page is loaded again and goes back to slide 4, step 2.
    QSignalSpy inited(m_teacher->bridge(), &PPTJsBridgeBase::onPPTInited);
    DeckPage::run(DeckPage::view(m_teacher.get()),
                  QStringLiteral("(async function () { return undefined.qd; })();"));
    QVERIFY(errors.wait(kWaitMs));
    QVERIFY(errors.last().first().toString().contains(
        QLatin1String("Uncaught (in promise) TypeError: Cannot read property 'qd' of undefined")));
    QVERIFY(!m_teacher->isInited());
    QVERIFY(inited.wait(kWaitMs));
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_teacher.get()), 3, 2));
    const DeckPage::State state = DeckPage::read(DeckPage::view(m_teacher.get()));
    QVERIFY2(!state.marked, "the page was not loaded again");
    QCOMPARE(
        state.calls,
        (QStringList { QStringLiteral("jumpToSlide(3)"), QStringLiteral("jumpToScene(3,2)") }));
    QTRY_COMPARE_WITH_TIMEOUT(roomPlace(), place(3, 2), kWaitMs);
    QVERIFY(navigatorReady());
}

void TestPPTModule::studentFollowsTheTeacher()
{
    m_teacher = showTeacher();
    QVERIFY(DeckPage::waitInited(m_teacher.get()));
    // Entering the class: the teacher's module names the deck in Roomcore.
    TeacherPPTManager::instance()->syncStatus();
    QTRY_COMPARE_WITH_TIMEOUT(StudentPPTManager::instance()->deckResourceId(), kDeck, kWaitMs);
    QVERIFY(navigatorReady());
    m_teacher->bridge()->jumpToScene(1, 1);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_teacher.get()), 1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(StudentPPTManager::instance()->deckAnimationIndex(), 1, kWaitMs);

    // A student joins late, with a slide canvas of its own, and finds the teacher's place.
    UserManager::instance()->setRole(0);
    PPTCanvasController canvas(StudentPPTManager::instance(), CanvasController::Side::Student);
    PPTModule student(nullptr, false, &canvas);
    student.resize(800, 500);
    student.show();
    StudentPPTManager::instance()->syncStatus();
    QVERIFY(DeckPage::waitInited(&student));
    QVERIFY(!student.navigator());
    QVERIFY(DeckPage::waitFor(DeckPage::view(&student), 1, 1));
    QCOMPARE(canvas.pageIndex(), 1);
    QCOMPARE(canvas.resourceId(), kDeck);

    // Then the teacher moves on and the student goes along.
    struct Move
    {
        const char *name;
        std::function<void()> act;
        int slide;
        int scene;
        const char *studentCall;
    };
    const Move moves[] = {
        { "step forward", [this] { m_teacher->onNextAnimation(); }, 1, 2, "nextStep()" },
        { "next slide", [this] { m_teacher->onNextSlide(); }, 2, 0, "jumpToSlide(2)" },
        { "step back over the slide", [this] { m_teacher->onPrevAnimation(); }, 1, 2,
          "jumpToScene(1,2)" },
        { "page from the slide strip", [this] { m_teacher->onGotoSlide(3); }, 3, 0,
          "jumpToSlide(3)" },
    };
    for (const Move &move : moves) {
        QVERIFY2(navigatorReady(), move.name);
        move.act();
        QVERIFY2(DeckPage::waitFor(DeckPage::view(m_teacher.get()), move.slide, move.scene),
                 move.name);
        QVERIFY2(DeckPage::waitFor(DeckPage::view(&student), move.slide, move.scene), move.name);
        QVERIFY2(DeckPage::read(DeckPage::view(&student))
                     .calls.contains(QLatin1String(move.studentCall)),
                 move.name);
        QCOMPARE(canvas.pageIndex(), move.slide);
    }
}

void TestPPTModule::teacherComingBackLeavesTheStudentOnHisStep()
{
    // The room holds the teacher's place from before: slide 4, step 2.
    TeacherPPTManager *room = TeacherPPTManager::instance();
    room->setPPTUrl(QString::fromLatin1(DeckPage::kDeckUrl), kDeck);
    room->setPageIndex(3);
    room->setAnimationIndex(2, true);
    QTRY_COMPARE_WITH_TIMEOUT(StudentPPTManager::instance()->deckAnimationIndex(), 2, kWaitMs);

    // A student in the class shows that place.
    UserManager::instance()->setRole(0);
    PPTCanvasController canvas(StudentPPTManager::instance(), CanvasController::Side::Student);
    PPTModule student(nullptr, false, &canvas);
    student.resize(800, 500);
    student.show();
    StudentPPTManager::instance()->syncStatus();
    QVERIFY(DeckPage::waitInited(&student));
    QVERIFY(DeckPage::waitFor(DeckPage::view(&student), 3, 2));
    const int callsBefore = DeckPage::read(DeckPage::view(&student)).calls.size();

    // The teacher's client comes back (a restart): its player opens on the first slide and
    // is taken to the room's place, slide first, then the step.
    UserManager::instance()->setRole(1);
    m_teacher = showTeacher();
    TeacherPPTManager::instance()->syncStatus();
    QVERIFY(DeckPage::waitInited(m_teacher.get()));
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_teacher.get()), 3, 2));

    // The student's player hears both moves and ends where the teacher's is.
    DeckPage::State seen;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     seen = DeckPage::read(DeckPage::view(&student));
                     return seen.calls.size() >= callsBefore + 2;
                 },
                 kWaitMs),
             qPrintable(DeckPage::describe(seen)));
    QVERIFY2(seen.slide == 3 && seen.scene == 2, qPrintable(DeckPage::describe(seen)));
}

void TestPPTModule::teachersTurnDuringTheRestoreStands()
{
    // The room holds the teacher's place from before: slide 2, step 1.
    TeacherPPTManager *room = TeacherPPTManager::instance();
    room->setPPTUrl(QString::fromLatin1(DeckPage::kDeckUrl), kDeck);
    room->setPageIndex(1);
    room->setAnimationIndex(1, true);
    QTRY_COMPARE_WITH_TIMEOUT(roomPlace(), place(1, 1), kWaitMs);

    // The teacher's client comes back with a slide canvas of its own; while its player
    // waits to be taken to that place, the teacher picks slide 4 from the slide strip.
    PPTCanvasController canvas(TeacherPPTManager::instance(), CanvasController::Side::Teacher);
    auto teacher = std::make_unique<PPTModule>(nullptr, false, &canvas);
    teacher->resize(800, 500);
    ClassroomLayout::show(teacher.get());
    TeacherPPTManager::instance()->syncStatus();
    QVERIFY(QTest::qWaitFor([&teacher] { return teacher->isRestoring(); }, kWaitMs));
    teacher->onGotoSlide(3);
    QVERIFY(DeckPage::waitFor(DeckPage::view(teacher.get()), 3, 0));

    // Once the wait is over the player, the slide canvas and the room are on his slide:
    // the restore does not take them back to the place from before.
    QVERIFY(QTest::qWaitFor([&teacher] { return !teacher->isRestoring(); }, kWaitMs));
    const DeckPage::State seen = DeckPage::read(DeckPage::view(teacher.get()));
    QVERIFY2(seen.slide == 3 && seen.scene == 0, qPrintable(DeckPage::describe(seen)));
    QVERIFY2(!seen.calls.contains(QLatin1String("jumpToScene(1,1)")),
             qPrintable(DeckPage::describe(seen)));
    QCOMPARE(canvas.pageIndex(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(roomPlace(), place(3, 0), kWaitMs);
}

void TestPPTModule::reloadedPlayerAndCanvasShowTheSameSlide()
{
    // The teacher stands on slide 4, step 2, with a slide canvas of his own.
    PPTCanvasController canvas(TeacherPPTManager::instance(), CanvasController::Side::Teacher);
    auto teacher = std::make_unique<PPTModule>(nullptr, false, &canvas);
    teacher->resize(800, 500);
    ClassroomLayout::show(teacher.get());
    QVERIFY(DeckPage::waitInited(teacher.get()));
    teacher->bridge()->jumpToScene(3, 2);
    QVERIFY(DeckPage::waitFor(DeckPage::view(teacher.get()), 3, 2));
    QTRY_COMPARE_WITH_TIMEOUT(canvas.pageIndex(), 3, kWaitMs);
    const int pensTakenBefore = RoomcoreTesting::calls(QStringLiteral("TeacherBoardManager"),
                                                       QStringLiteral("clearPPTAuth"))
                                    .size();

    // The player's known failure loads its page again, which opens on the first slide and
    // waits before it goes back: meanwhile the canvas shows the first slide's drawing,
    // not slide 4's over the first slide.
    QSignalSpy inited(teacher->bridge(), &PPTJsBridgeBase::onPPTInited);
    DeckPage::run(DeckPage::view(teacher.get()),
                  QStringLiteral("(async function () { return undefined.qd; })();"));
    QVERIFY(inited.wait(kWaitMs));
    QVERIFY(teacher->isRestoring());
    const DeckPage::State opened = DeckPage::read(DeckPage::view(teacher.get()));
    QVERIFY2(opened.slide == 0, qPrintable(DeckPage::describe(opened)));
    QCOMPARE(canvas.pageIndex(), opened.slide);

    // Back on slide 4, step 2, both; the pens given stay given.
    QVERIFY(DeckPage::waitFor(DeckPage::view(teacher.get()), 3, 2));
    QTRY_COMPARE_WITH_TIMEOUT(canvas.pageIndex(), 3, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(roomPlace(), place(3, 2), kWaitMs);
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("TeacherBoardManager"),
                                    QStringLiteral("clearPPTAuth"))
                 .size(),
             pensTakenBefore);
}

void TestPPTModule::closingTheModuleSubmitsTheSlides_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<int>("submissions");
    QTest::newRow("class deck: the module submits") << false << 1;
    QTest::newRow("cloud deck: the page does, when its last deck closes") << true << 0;
}

void TestPPTModule::closingTheModuleSubmitsTheSlides()
{
    QFETCH(bool, cloud);
    QFETCH(int, submissions);
    PPTCanvasController controller(TeacherPPTManager::instance(), CanvasController::Side::Teacher);
    auto module = std::make_unique<PPTModule>(nullptr, cloud, &controller);
    module->resize(800, 500);
    controller.loadPage(3, kDeck);
    // A shape reaches slide 3 and is not submitted yet.
    CanvasPenProtocol line(false, 301, Qt::red, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 3;
    where.resourceId = kDeck;
    controller.onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(line, where) } });
    QVERIFY(controller.isDirty(CanvasController::pageKey(3, kDeck)));

    module.reset();

    const auto calls
        = RoomcoreTesting::calls(QStringLiteral("PPTTiku"), QStringLiteral("submitBoardData"));
    QCOMPARE(calls.size(), submissions);
    if (submissions == 0)
        return;
    QCOMPARE(calls.first().args.at(1).toInt(), kDeck);
    QCOMPARE(calls.first().args.at(2).toInt(), 3);
    const CanvasProtocolPtrMap stored = CanvasProtocolBuilder::parseCanvasProtocolArray(
        calls.first().args.at(3).toString(), nullptr);
    QCOMPARE(stored.count(301), size_t(1));
}

QTEST_MAIN(TestPPTModule)
#include "tst_pptmodule.moc"
