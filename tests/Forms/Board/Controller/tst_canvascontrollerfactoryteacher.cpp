// A teacher's client: the factory binds each controller to the teacher's manager of its
// kind, and keeps that choice for the run.
#include "Forms/Board/Controller/canvascontrollerfactory.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/usermanager.h"

#include <QTest>

// Asks the factory for each controller with the teacher's role set and checks its manager, its
// side and whether it is a slide controller. The test body then changes the role and asks again,
// expecting the same controller. Each row uses a different getter, so each one tests the first use
// of its own controller, and init() must restore the teacher's role in between.
class TestCanvasControllerFactoryTeacher : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        // Needed before each row, because the test body leaves the role at 0.
        UserManager::instance()->setRole(1);
    }

    void controllersServeTheTeacher_data()
    {
        using Get = CanvasController *(*)();
        // The getter is stored, not called: this function runs before init(), and a call here
        // would make the factory choose before the role is set.
        QTest::addColumn<void *>("get");
        QTest::addColumn<QObject *>("manager");
        QTest::addColumn<bool>("slides");
        const auto row = [](const char *name, Get get, QObject *manager, bool slides) {
            QTest::newRow(name) << reinterpret_cast<void *>(get) << manager << slides;
        };
        row(
            "board", []() { return CanvasControllerFactory::instance()->boardController(); },
            TeacherBoardManager::instance(), false);
        row(
            "slides",
            []() -> CanvasController * {
                return CanvasControllerFactory::instance()->pptController();
            },
            TeacherPPTManager::instance(), true);
        row(
            "cloud slides",
            []() -> CanvasController * {
                return CanvasControllerFactory::instance()->cloudPPTController();
            },
            TeacherCloudPPTManager::instance(), true);
        row(
            "courseware",
            []() { return CanvasControllerFactory::instance()->coursewareController(); },
            TeacherCoursewareManager::instance(), false);
    }

    void controllersServeTheTeacher()
    {
        QFETCH(void *, get);
        QFETCH(QObject *, manager);
        QFETCH(bool, slides);
        // Casts back to exactly the type the row was made from, which a call through the pointer
        // requires.
        const auto controllerOf = reinterpret_cast<CanvasController *(*)()>(get);
        CanvasController *controller = controllerOf();
        QCOMPARE(static_cast<QObject *>(controller->manager()), manager);
        QVERIFY(controller->side() == CanvasController::Side::Teacher);
        QCOMPARE(qobject_cast<PPTCanvasController *>(controller) != nullptr, slides);
        // The choice made at first use stands, whatever the role says later.
        UserManager::instance()->setRole(0);
        // Asking again with role 0 must not build a student's controller or rebind the existing
        // one, so object, manager and side are all compared once more.
        QCOMPARE(controllerOf(), controller);
        QCOMPARE(static_cast<QObject *>(controllerOf()->manager()), manager);
        QVERIFY(controllerOf()->side() == CanvasController::Side::Teacher);
    }
};

QTEST_MAIN(TestCanvasControllerFactoryTeacher)
#include "tst_canvascontrollerfactoryteacher.moc"
