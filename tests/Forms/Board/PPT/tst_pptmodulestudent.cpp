// A student's slide module in a real web engine with the demo deck: it follows what the
// teacher's slide manager says, its own player's reports never reach the teacher's
// managers, and the student's pen draws on the slide on show only.

#include "Forms/Board/PPT/pptmodule.h"

#include "BaseWidgets/dwebengineview.h"
#include "logging/gloglines.h"

#include "../Controller/boarddrawing.h"
#include "deckpage.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/penmenu.h"
#include "Forms/Board/CenterLayer/boardstudentpen.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/PPT/pptjsbridgeispring.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/downloadmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QFile>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using DeckPage::kWaitMs;

namespace {

const int kDeck = 17;
// The folder the deck's package unpacks into.
const QString kDeckFolder = QStringLiteral("fractions_17");
const QString kTeacher = QStringLiteral("t-1");

// The teacher's slide manager speaks on the channel.
void teacherSays(const char *type, const QJsonObject &body)
{
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("ppt"), QLatin1String(type), body);
}

void teacherShowsSlide(int slide)
{
    teacherSays("page", { { QStringLiteral("page"), slide } });
}

void teacherShowsStep(int step, bool jump)
{
    teacherSays("step", { { QStringLiteral("step"), step }, { QStringLiteral("jump"), jump } });
}

QString place(int slide, int scene)
{
    return QStringLiteral("%1/%2").arg(slide).arg(scene);
}

PPTCanvasController *slideCanvas()
{
    return CanvasControllerFactory::instance()->pptController();
}

} // namespace

class TestPPTModuleStudent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void studentFollowsWithoutSpeakingForTheTeacher();
    void penDrawsOnTheSlideOnShowOnly();
    void restoringKeepsUpWithTheTeacher();
    void aDeckNotYetMovedStandsOnItsFirstSlide_data();
    void aDeckNotYetMovedStandsOnItsFirstSlide();
    void aDeckAddressOutsideTheClassIsNotLoaded_data();
    void aDeckAddressOutsideTheClassIsNotLoaded();
    void aDeckUnpackedAfterItShowsIsPlayedFromItsPackage();
    void anotherDecksPackageLeavesThePlayerWhereItIs();
    void aDeckFoundOnDiskIsPlayedFromItsPackage();

private:
    std::unique_ptr<PPTModule> m_module;
};

void TestPPTModuleStudent::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(QStringLiteral("s-1"));
    UserManager::instance()->setTeacherId(kTeacher);
    auto model = std::make_shared<ClassroomModel>();
    model->liveId = 77;
    model->shapeIdBlockSize = 100;
    model->pptInfo.resourceId = kDeck;
    model->pptInfo.playerUrl = QString::fromLatin1(DeckPage::kDeckUrl);
    model->pptInfo.deckFolder = kDeckFolder;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();

    m_module = std::make_unique<PPTModule>(nullptr, false);
    m_module->resize(800, 500);
    QVERIFY(ClassroomLayout::show(m_module.get()));
    QVERIFY(DeckPage::waitInited(m_module.get()));
    QVERIFY(!m_module->navigator());
}

void TestPPTModuleStudent::cleanup()
{
    emit StudentBoardManager::instance()->onChangePenAuth(false, 3);
    m_module.reset();
}

void TestPPTModuleStudent::studentFollowsWithoutSpeakingForTheTeacher()
{
    RoomcoreTesting::clearJournal();
    struct Move
    {
        const char *name;
        std::function<void()> say;
        int slide;
        int scene;
        const char *call;
    };
    const Move moves[] = {
        { "slide", [] { teacherShowsSlide(2); }, 2, 0, "jumpToSlide(2)" },
        { "plain step", [] { teacherShowsStep(1, false); }, 2, 1, "nextStep()" },
        { "another slide", [] { teacherShowsSlide(3); }, 3, 0, "jumpToSlide(3)" },
        { "jump to a step", [] { teacherShowsStep(2, true); }, 3, 2, "jumpToScene(3,2)" },
        { "slide back", [] { teacherShowsSlide(1); }, 1, 0, "jumpToSlide(1)" },
    };
    for (const Move &move : moves) {
        const int before = DeckPage::read(DeckPage::view(m_module.get())).calls.size();
        move.say();
        QVERIFY2(DeckPage::waitFor(DeckPage::view(m_module.get()), move.slide, move.scene),
                 move.name);
        QCOMPARE(DeckPage::read(DeckPage::view(m_module.get())).calls.mid(before),
                 QStringList { QLatin1String(move.call) });
        QCOMPARE(slideCanvas()->pageIndex(), move.slide);
        QCOMPARE(slideCanvas()->resourceId(), kDeck);
    }
    QTest::qWait(100); // reports still on their way from the page

    // The student's player reported every move back through its bridge: none of it went
    // to a teacher's manager nor out on the slide topic.
    for (const RoomJournal::Entry &call : RoomJournal::instance()->entries())
        QVERIFY2(!call.className.startsWith(QLatin1String("Teacher")),
                 qPrintable(call.className + QLatin1Char('.') + call.operation));
    QVERIFY(RoomcoreTesting::sentSyncMessages(QStringLiteral("ppt")).isEmpty());
}

void TestPPTModuleStudent::penDrawsOnTheSlideOnShowOnly()
{
    teacherShowsSlide(2);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 2, 0));
    QCOMPARE(slideCanvas()->view()->objectName(), QStringLiteral("ppt.id.17.2"));

    // The teacher hands the student the pen; the student picks it on the board.
    emit StudentBoardManager::instance()->onChangePenAuth(true, 3);
    QWidget side;
    BoardStudentPen pen(&side);
    pen.attachController(false);
    QCOMPARE(pen.controller(), static_cast<IToolbar *>(slideCanvas()));
    CanvasScene *scene = slideCanvas()->view()->canvasScene();
    scene->setShapeType(3); // some other tool was in use
    QTest::mouseClick(&pen, Qt::LeftButton);
    QCOMPARE(scene->shapeType(), 2);
    pen.menu()->selectColor(3); // blue from the pen's menu

    QWindow *window = m_module->windowHandle();
    QWidget *viewport = slideCanvas()->view()->viewport();
    const auto at = [&](int x, int y) {
        return window->mapFromGlobal(viewport->mapToGlobal(QPoint(x, y)));
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(120, 120));
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, at(120 + 20 * step, 120 + 10 * step));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(280, 200));
    const QString slideTwo = BoardDrawing::describePage(scene);
    QCOMPARE(scene->shapeItems().size(), 1);
    QVERIFY2(slideTwo.contains(QLatin1String(" color=#ff00a2ff ")),
             qPrintable(slideTwo)); // the menu's blue

    // The stroke belongs to the deck's slide 3 (index 2): the next slide starts empty, and
    // slide 3 shows it again.
    teacherShowsSlide(3);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 3, 0));
    QCOMPARE(slideCanvas()->view()->objectName(), QStringLiteral("ppt.id.17.3"));
    QCOMPARE(BoardDrawing::describePage(slideCanvas()->view()->canvasScene()),
             QStringLiteral("(empty)"));
    teacherShowsSlide(2);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 2, 0));
    QTRY_COMPARE(BoardDrawing::describePage(slideCanvas()->view()->canvasScene()), slideTwo);
}

void TestPPTModuleStudent::restoringKeepsUpWithTheTeacher()
{
    teacherShowsSlide(1);
    teacherShowsStep(2, true);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 1, 2));

    // The player fails and starts again: the module waits a moment before going back to
    // slide 2, step 2, and the teacher moves on meanwhile.
    QSignalSpy inited(m_module->bridge(), &PPTJsBridgeBase::onPPTInited);
    DeckPage::run(DeckPage::view(m_module.get()),
                  QStringLiteral("(async function () { return undefined.qd; })();"));
    QVERIFY(inited.wait(kWaitMs));
    teacherShowsSlide(3);
    teacherShowsStep(1, true);
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 3, 1));

    // Past the module's wait (2 s): the student stays where the teacher is.
    QTest::qWait(3000);
    const DeckPage::State state = DeckPage::read(DeckPage::view(m_module.get()));
    QCOMPARE(place(state.slide, state.scene), place(3, 1));
    QVERIFY2(!state.calls.contains(QStringLiteral("jumpToSlide(1)")),
             qPrintable(state.calls.join(' ')));
    QCOMPARE(slideCanvas()->pageIndex(), 3);
}

// A class opens on its deck and the teacher has not moved it yet: no slide is named, and
// the student's player shows the first.  His slide canvas stands on that slide, so that
// the pen given to him there draws on it and what he draws leaves for the teacher.
void TestPPTModuleStudent::aDeckNotYetMovedStandsOnItsFirstSlide_data()
{
    QTest::addColumn<int>("deck");
    QTest::newRow("the deck it was built with") << kDeck;
    QTest::newRow("another deck") << kDeck + 1;
}

void TestPPTModuleStudent::aDeckNotYetMovedStandsOnItsFirstSlide()
{
    QFETCH(int, deck);
    teacherSays("deck",
                { { QStringLiteral("url"), QString::fromLatin1(DeckPage::kDeckUrl) },
                  { QStringLiteral("name"), QStringLiteral("Fractions") },
                  { QStringLiteral("resourceId"), deck } });
    QTRY_COMPARE(slideCanvas()->resourceId(), deck);
    QCOMPARE(slideCanvas()->pageIndex(), 0);
    QCOMPARE(slideCanvas()->view()->objectName(), QStringLiteral("ppt.id.%1.0").arg(deck));
}

void TestPPTModuleStudent::aDeckAddressOutsideTheClassIsNotLoaded_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("script") << "javascript:document.title='ran'";
    QTest::newRow("a local file") << "file:///etc/hostname";
    QTest::newRow("inline data") << "data:text/html,<title>ran</title>";
    QTest::newRow("a foreign host") << "http://127.0.0.2:1/deck/index.html";
    QTest::newRow("the class's host as a user name") << "https://tarvinclass.net@127.0.0.2:1/";
}

void TestPPTModuleStudent::aDeckAddressOutsideTheClassIsNotLoaded()
{
    QFETCH(QString, address);
    DWebEngineView *view = DeckPage::view(m_module.get());
    QSignalSpy shown(view, &DWebEngineView::urlChanged);
    GlogLines refused(QStringLiteral("slide player page refused:"));
    teacherSays("deck",
                { { QStringLiteral("url"), address }, { QStringLiteral("resourceId"), 18 } });
    // Refused at once; a view that went there shows the address or what its script did.
    QTRY_VERIFY_WITH_TIMEOUT(!refused.lines.isEmpty() || view->url() == QUrl(address)
                                 || view->title() == QLatin1String("ran"),
                             kWaitMs);
    QCOMPARE(refused.lines.size(), 1);
    // Then a deck of our own: once it shows, the address before it has had its turn.
    const QUrl next(QString::fromLatin1(DeckPage::kDeckUrl) + QStringLiteral("?next"));
    teacherSays(
        "deck",
        { { QStringLiteral("url"), next.toString() }, { QStringLiteral("resourceId"), 19 } });
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), next, kWaitMs);
    for (const QList<QVariant> &url : shown)
        QCOMPARE(url.first().toUrl(), next);
    QVERIFY(DeckPage::waitInited(m_module.get()));
    QVERIFY(view->title() != QLatin1String("ran"));
}

void TestPPTModuleStudent::aDeckUnpackedAfterItShowsIsPlayedFromItsPackage()
{
    // The class began before the deck's package was downloaded: the teacher's deck shows
    // from its address, on the teacher's slide.
    teacherShowsSlide(2);
    teacherShowsStep(1, true);
    DWebEngineView *view = DeckPage::view(m_module.get());
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 2, 1));
    // Then the package is unpacked (its player is the demo deck's page here).
    QTemporaryDir unpacked;
    QVERIFY(QFile::copy(QStringLiteral(":/slides/demodeck/index.html"),
                        unpacked.filePath(QStringLiteral("index.html"))));
    DataCenter::instance()->getClassroomModel()->pptInfo.localFolder = unpacked.path();
    download::DownloadInfo package { QString(), kDeckFolder, QString(), true };
    emit DownloadManager::instance()->sigTaskFinished(&package, download::Success);
    // The player moves to the unpacked pages and stands where the teacher is.
    const QUrl local = QUrl::fromLocalFile(unpacked.filePath(QStringLiteral("index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), local, kWaitMs);
    QVERIFY(DeckPage::waitInited(m_module.get()));
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 2, 1));
}

void TestPPTModuleStudent::anotherDecksPackageLeavesThePlayerWhereItIs()
{
    // The teacher changed to another deck while this one's package was still coming.
    const QUrl other(QString::fromLatin1(DeckPage::kDeckUrl) + QStringLiteral("?other"));
    teacherSays(
        "deck",
        { { QStringLiteral("url"), other.toString() }, { QStringLiteral("resourceId"), 18 } });
    DWebEngineView *view = DeckPage::view(m_module.get());
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), other, kWaitMs);
    QVERIFY(DeckPage::waitInited(m_module.get()));
    QTemporaryDir unpacked;
    QVERIFY(QFile::copy(QStringLiteral(":/slides/demodeck/index.html"),
                        unpacked.filePath(QStringLiteral("index.html"))));
    // Even with the class's record pointing at it, the first deck's package is not played.
    DataCenter::instance()->getClassroomModel()->pptInfo.localFolder = unpacked.path();
    DataCenter::instance()->getClassroomModel()->pptInfo.resourceId = 18;
    GlogLines moved(QStringLiteral("deck unpacked, the player moves to it"));
    download::DownloadInfo package { QString(), kDeckFolder, QString(), true };
    emit DownloadManager::instance()->sigTaskFinished(&package, download::Success);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(moved.lines.isEmpty());
    QCOMPARE(view->url(), other);
}

// The student comes back to a class whose deck's package an earlier run unpacked: nothing is
// downloaded, the preparation finds it on disk as the classroom opens.
void TestPPTModuleStudent::aDeckFoundOnDiskIsPlayedFromItsPackage()
{
    DWebEngineView *view = DeckPage::view(m_module.get());
    QTemporaryDir unpacked;
    QVERIFY(QFile::copy(QStringLiteral(":/slides/demodeck/index.html"),
                        unpacked.filePath(QStringLiteral("index.html"))));
    const QUrl local = QUrl::fromLocalFile(unpacked.filePath(QStringLiteral("index.html")));
    ClassroomModel *model = DataCenter::instance()->getClassroomModel().get();
    model->pptInfo.localFolder = unpacked.path();
    emit UserVideoManager::instance()->sigJoinedClassroom();
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), local, kWaitMs);
    QVERIFY(DeckPage::waitInited(m_module.get()));
    // The class's word on its deck, the same one, keeps the package.
    teacherSays("deck",
                { { QStringLiteral("url"), QString::fromLatin1(DeckPage::kDeckUrl) },
                  { QStringLiteral("resourceId"), kDeck } });
    QCoreApplication::processEvents();
    QCOMPARE(model->pptInfo.localFolder, unpacked.path());
    QVERIFY(DeckPage::waitInited(m_module.get()));
    QCOMPARE(view->url(), local);
}

QTEST_MAIN(TestPPTModuleStudent)
#include "tst_pptmodulestudent.moc"
