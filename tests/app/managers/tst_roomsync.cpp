/*
 * Checks, row by row, that starting or stopping the room's synchronisation calls the expected
 * operation on one manager of a teacher/student pair and leaves its counterpart alone. A row names
 * both managers and the operation; the test function runs it once as teacher and once as student,
 * swapping which manager is expected. The calls are looked up by class and operation name in the
 * record kept by RoomcoreTesting. That is why the room is reset and the role set before RoomSync
 * runs in each pass.
 */
#include "app/managers/roomsync.h"

#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QTest>

// Starting and stopping the synchronisation reaches the manager of the local role of
// every teacher/student pair, and never the other one.
class TstRoomSync : public QObject
{
    Q_OBJECT

private slots:
    void init() { RoomcoreTesting::resetRoom(); }
    void managersOfTheLocalRole_data();
    void managersOfTheLocalRole();
};

void TstRoomSync::managersOfTheLocalRole_data()
{
    QTest::addColumn<bool>("stopping");
    QTest::addColumn<QString>("teacherManager");
    QTest::addColumn<QString>("studentManager"); // empty: the teacher's alone
    QTest::addColumn<QString>("operation");

    // The names are matched as text, so renaming a manager or an operation means changing its row.
    // The flag selects stopAll() for the last four rows and startAll() for the others.
    const auto row = [](const char *name, bool stopping, const char *teacher, const char *student,
                        const char *operation) {
        QTest::newRow(name) << stopping << QString::fromLatin1(teacher)
                            << QString::fromLatin1(student) << QString::fromLatin1(operation);
    };
    row("members", false, "MemberManager", "StudentMemberManager", "syncMembers");
    row("board", false, "TeacherBoardManager", "StudentBoardManager", "syncBoard");
    row("on seats", false, "GoOnManager", "StudentGoOnManager", "syncInfo");
    row("pdf", false, "PdfManager", "StudentPdfManager", "syncStatus");
    row("courseware", false, "TeacherCoursewareManager", "StudentCoursewareManager", "syncInfo");
    row("local video", false, "TeacherLocalVideoManager", "StudentLocalVideoManager", "syncVideo");
    row("pushed web page stops", true, "TeacherPushWebManager", "StudentPushWebManager",
        "stopSync");
    row("local video stops", true, "TeacherLocalVideoManager", "StudentLocalVideoManager",
        "stopSyncVideo");
    // With no student manager, the student's pass checks only that the teacher's manager was not
    // called.
    row("interactions stop", true, "TeacherInteractiveManager", "", "stopSync");
    row("notices stop", true, "TeacherNotifyManager", "", "stopSync");
}

void TstRoomSync::managersOfTheLocalRole()
{
    QFETCH(bool, stopping);
    QFETCH(QString, teacherManager);
    QFETCH(QString, studentManager);
    QFETCH(QString, operation);

    for (const bool teacher : { true, false }) {
        // init() runs once per row, not once per role. Without this reset the teacher's call to
        // MemberManager would still be on record in the student's pass and fail the check on the
        // other manager.
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(teacher ? 1 : 0);
        if (stopping)
            RoomSync::stopAll();
        else
            RoomSync::startAll();
        const QString mine = teacher ? teacherManager : studentManager;
        const QString other = teacher ? studentManager : teacherManager;
        const char *role = teacher ? "teacher" : "student";
        // The role is passed as the failure message, since both passes share one row name.
        if (!mine.isEmpty())
            QVERIFY2(RoomcoreTesting::wasCalled(mine, operation), role);
        if (!other.isEmpty())
            QVERIFY2(!RoomcoreTesting::wasCalled(other, operation), role);
    }
}

QTEST_MAIN(TstRoomSync)
#include "tst_roomsync.moc"
