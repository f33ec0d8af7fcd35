// The teacher's practice page: the signpost to a student's writing shows while the
// writing is out of the list's view (with its tip for two seconds when the writing comes)
// and its click scrolls there; the tutoring bar starts only with a selected student, keeps
// the first start and resets when closed.

#include "Forms/Board/Module/Practice/practicemodule.h"

#include "Forms/Board/Controller/practicecanvascontroller.h"
#include "Forms/Board/Module/Practice/practicesignpost.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvaslist.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/practicerecordtext.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The signpost tests build their own PracticeSignpost over m_list, while the tutoring tests and
// the last test share m_module and the singletons behind it. Qt Test runs the slots in the order
// they are declared, and that order matters: the first tutoring test needs a room with no student
// selected, and the next one selects s-2001.
class TestPracticeModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signpostFollowsTheWriting_data();
    void signpostFollowsTheWriting();
    void theTipGoesAfterItsTime();
    void aClickAsksForTheWriting();
    void tutoringNeedsASelectedStudent();
    void tutoringKeepsItsStartAndResets();
    // Last: the page's status also chooses its student.
    void theSignpostTakesTheListToTheWriting();

private:
    // Finds a widget of the module by its object name, or null when there is none. Callers cast
    // the result with static_cast, so the name must belong to a widget of the type they expect.
    QWidget *bar(const char *name) const
    {
        return m_module->findChild<QWidget *>(QLatin1String(name));
    }

    // A page list's place in its page: the signpost stands over it.
    std::unique_ptr<QWidget> m_page;
    // Owned by m_page as its child widget, so it is not deleted separately.
    QWidget *m_list = nullptr;
    std::unique_ptr<PracticeModule> m_module;
};

// Sets up the room once for the whole class. Role, classroom model and roster are in place before
// the module is built, and the roster entry is what later turns the id s-2001 into the name Ada in
// the tutoring title.
void TestPracticeModule::initTestCase()
{
    // Registered by name so that the type can travel as an argument of queued signals.
    qRegisterMetaType<CanvasProtocolPtr>();
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    CanvasConfig::instance()->setLayoutReady(true);
    UserManager::instance()->setRole(1);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    RoomcoreTesting::listInRoster(QStringLiteral("s-2001"), QStringLiteral("Ada"));
    m_page = std::make_unique<QWidget>();
    m_page->resize(600, 460);
    m_list = new QWidget(m_page.get());
    // The height of 400 is what the scroll rows below are reckoned from.
    m_list->setGeometry(0, 60, 600, 400);
    m_module = std::make_unique<PracticeModule>(nullptr);
    m_module->resize(600, 500);
}

void TestPracticeModule::signpostFollowsTheWriting_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<double>("writing");
    QTest::addColumn<bool>("shown");
    // The list is 400 px high: the writing is out of view beyond 200 px from the scroll.
    QTest::newRow("far below") << 0 << 900.0 << true;
    QTest::newRow("inside the view") << 0 << 150.0 << false;
    // The edge of the range: 500 - 300 is exactly 200, which still counts as in view, so the
    // signpost stays hidden.
    QTest::newRow("just inside") << 300 << 500.0 << false;
    QTest::newRow("far above") << 2000 << 100.0 << true;
    // A negative position means that there is no writing to point to.
    QTest::newRow("no writing yet") << 0 << -1.0 << false;
}

void TestPracticeModule::signpostFollowsTheWriting()
{
    QFETCH(int, scroll);
    QFETCH(double, writing);
    QFETCH(bool, shown);
    PracticeSignpost signpost(m_list);
    // isVisible() is true only when the ancestors are shown as well, so the page has to be up
    // before the signpost is checked.
    m_page->show();
    // The scroll is given first, so that the writing's position is judged against it as soon as it
    // is set.
    signpost.onListScrolled(scroll);
    signpost.setStudentPos(writing);
    QCOMPARE(signpost.isVisible(), shown);
    auto *tip = signpost.findChild<QLabel *>(QStringLiteral("discription"));
    QCOMPARE(tip->isVisible(), shown);
    // The steps below need a signpost that has already appeared, so the hidden rows end here.
    if (!shown)
        return;
    // Scrolled near the writing: the signpost and its tip go; away again: the signpost
    // comes back without its tip.
    signpost.onListScrolled(int(writing));
    QVERIFY(!signpost.isVisible());
    // 1000 px past the writing is far beyond the 200 px limit, so the signpost returns. No new
    // position was set, and the tip must therefore stay away.
    signpost.onListScrolled(int(writing) + 1000);
    QVERIFY(signpost.isVisible());
    QVERIFY(!tip->isVisible());
}

// The tip is a short notice, the signpost a lasting one: after the tip has gone by itself the
// signpost must still be there. The wait allows twice kTipMs, which leaves room for a slow
// machine.
void TestPracticeModule::theTipGoesAfterItsTime()
{
    PracticeSignpost signpost(m_list);
    m_page->show();
    signpost.setStudentPos(900);
    auto *tip = signpost.findChild<QLabel *>(QStringLiteral("discription"));
    QVERIFY(tip->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), PracticeSignpost::kTipMs * 2);
    QVERIFY(signpost.isVisible());
}

// The click scrolls nothing here. It sends a signal whose first argument is the position last set,
// 900, and the receiver does the scrolling.
void TestPracticeModule::aClickAsksForTheWriting()
{
    PracticeSignpost signpost(m_list);
    m_page->show();
    signpost.setStudentPos(900);
    QSignalSpy asked(&signpost, &PracticeSignpost::onGotoStudentWriting);
    QTest::mouseClick(signpost.findChild<QPushButton *>(QStringLiteral("forward")), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().toDouble(), 900.0);
}

// Joins the parts on the real page: a student's status, the canvas list, the writing's position
// and the click on the signpost.
void TestPracticeModule::theSignpostTakesTheListToTheWriting()
{
    m_module->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_module.get()));
    PracticeCanvasProtocolAlt page { QStringLiteral("A.1"), 1, 1 };
    // Sends the manager's signal by hand, with the text of a status that places s-2001 on page
    // A.1. The page takes its student from it, which is why this test has to run after the
    // tutoring ones.
    emit PracticeStudentManager::instance()->onUpdatePracticeStatus(
        { PracticeRecordText::statusText(page, QStringLiteral("s-2001")).toStdString() });
    CanvasList *list = PracticeCanvasController::instance()->canvasList();
    // The list gets its length some time after the status. A scroll bar clamps its value to its
    // maximum, so without a range beyond 300 the click could not end at exactly 300.
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 300);
    emit PracticeCanvasController::instance()->setStudentLastWritingPos(300);
    auto *signpost = m_module->findChild<PracticeSignpost *>();
    QVERIFY(signpost && signpost->isVisible());
    // Clicked where it shows, as the teacher does.
    auto *forward = signpost->findChild<QPushButton *>(QStringLiteral("forward"));
    const QPoint middle = forward->mapTo(m_module.get(), forward->rect().center());
    // mouseClick() hands the event straight to the button, even when something covers it.
    // childAt() is what proves that the button is on top at the place where the teacher would
    // click.
    QCOMPARE(m_module->childAt(middle), forward);
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(list->verticalScrollBar()->value(), 300);
    QVERIFY(!signpost->isVisible());
}

// With no student selected the click must change nothing: no mode signal, no tutoring state and no
// call to the room.
void TestPracticeModule::tutoringNeedsASelectedStudent()
{
    m_module->show();
    QSignalSpy mode(m_module.get(), &PracticeModule::changeTutorMode);
    QTest::mouseClick(static_cast<QPushButton *>(bar("start_tutorship")), Qt::LeftButton);
    QCOMPARE(mode.size(), 0);
    QVERIFY(!m_module->isTutoring());
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("PracticeTeacherManager"),
                                        QStringLiteral("syncTutorControl")));
}

void TestPracticeModule::tutoringKeepsItsStartAndResets()
{
    m_module->show();
    // The difference from the test before: a student is selected, so the same click now starts the
    // tutoring.
    PracticeCanvasController::instance()->setSelectedStudentId(QStringLiteral("s-2001"));
    QTest::mouseClick(static_cast<QPushButton *>(bar("start_tutorship")), Qt::LeftButton);
    QVERIFY(m_module->isTutoring());
    // The module and the canvas controller both report the tutoring state, and the two must agree
    // at the start as well as at the end.
    QVERIFY(PracticeCanvasController::instance()->isTutoring());
    QCOMPARE(static_cast<QLabel *>(bar("titleLabel"))->text(),
             PracticeModule::tr("tutoring%1").arg("Ada"));
    QVERIFY(bar("close_tutorship")->isVisible());
    QVERIFY(!bar("start_tutorship")->isVisible());
    const auto synced = RoomcoreTesting::calls(QStringLiteral("PracticeTeacherManager"),
                                               QStringLiteral("syncTutorControl"));
    // A start is told to the room once, with the student's id and not her name as the first
    // argument.
    QCOMPARE(synced.size(), 1);
    QCOMPARE(synced.first().args.value(0).toString(), QStringLiteral("s-2001"));

    // Closing ends the tutoring but keeps the student: the clock goes back to 00:00, while the
    // title turns from tutoring Ada to inspecting Ada.
    QTest::mouseClick(static_cast<QPushButton *>(bar("close_tutorship")), Qt::LeftButton);
    QVERIFY(!m_module->isTutoring());
    QVERIFY(!PracticeCanvasController::instance()->isTutoring());
    QCOMPARE(static_cast<QLabel *>(bar("timeLabel"))->text(), QStringLiteral("00:00"));
    QCOMPARE(static_cast<QLabel *>(bar("titleLabel"))->text(),
             PracticeModule::tr("inspect%1").arg("Ada"));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("PracticeTeacherManager"),
                                       QStringLiteral("stopTutor")));
}

QTEST_MAIN(TestPracticeModule)
#include "tst_practicemodule.moc"
