// The video rotation: on its timer the seat manager gives one seat to the next student;
// on the teacher's word it gives every free seat to the next students.  Each test starts
// with the rotation after the third student.

#include "seattesting.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/membermanager.h"

using namespace seattest;

namespace {

QStringList seated()
{
    QStringList ids = GoOnManagerBase::current()->getGoOnStudents().values();
    ids.sort();
    return ids;
}

// Five students s-1 .. s-5 with video, three seats, s-1 .. s-3 seated.
std::unique_ptr<Room> classOfFive()
{
    auto room = enter(1);
    UserManager::instance()->setMaxGoonCount(3);
    for (int i = 1; i <= 5; ++i) {
        const QString id = QStringLiteral("s-%1").arg(i);
        memberSays(id, QStringLiteral("join"), 0);
        videoArrives(id);
    }
    for (int i = 1; i <= 3; ++i)
        teacherSeats(QStringLiteral("s-%1").arg(i), true);
    return room;
}

// The rotation remembers where it stopped for the manager's life; two rotations of their
// own leave it after the third student of any class, wherever it stood before.
void rotationAfterTheThirdStudent()
{
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    {
        // Two students, one seat, none seated: the rotation stops at the first or the
        // second student.
        auto room = enter(1);
        UserManager::instance()->setMaxGoonCount(1);
        memberSays(QStringLiteral("p-1"), QStringLiteral("join"), 0);
        memberSays(QStringLiteral("p-2"), QStringLiteral("join"), 0);
        UserVideoManager::instance()->onUserVideoPolling(false);
        QTRY_COMPARE_WITH_TIMEOUT(goOn->getGoOnStudents().size(), 1, 3000);
    }
    {
        // Three students, two seats, the second one seated with an open microphone (it
        // keeps its seat): from the first or the second student the free seat goes to the
        // third one.
        auto room = enter(1);
        UserManager::instance()->setMaxGoonCount(2);
        for (const char *id : { "q-1", "q-2", "q-3" })
            memberSays(QString::fromLatin1(id), QStringLiteral("join"), 0);
        teacherSeats(QStringLiteral("q-2"), true);
        MemberManager::instance()->updateMicrophone(QStringLiteral("q-2"), 1);
        QTRY_COMPARE(MemberManagerBase::current()->getDevice(QStringLiteral("q-2")).microphone, 1);
        QTRY_VERIFY(goOn->isUserGoOn(QStringLiteral("q-2")));
        UserVideoManager::instance()->onUserVideoPolling(false);
        QTRY_COMPARE_WITH_TIMEOUT(seated(), (QStringList { "q-2", "q-3" }), 3000);
        QTest::qWait(300);
        QCOMPARE(seated(), (QStringList { "q-2", "q-3" }));
    }
}

} // namespace

class TstSeatRotation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Roomcore::registerRtcMetaTypes();
        DpiUtil::init();
    }
    void init() { rotationAfterTheThirdStudent(); }

    void timerRotatesOneSeat();
    void teacherRotatesTheFreeSeats();
    void illegalIntervalChangesNothing_data();
    void illegalIntervalChangesNothing();
    void joiningFillsTheSeatsUnlessLeaving_data();
    void joiningFillsTheSeatsUnlessLeaving();
};

void TstSeatRotation::timerRotatesOneSeat()
{
    auto room = classOfFive();
    QCOMPARE(seated(), (QStringList { "s-1", "s-2", "s-3" }));
    QCOMPARE(rowIds(room->seats), (QStringList { "s-1", "s-2", "s-3" }));
    UserVideoManager::instance()->setAutoPolling(true, 0);
    QCOMPARE(UserVideoManager::instance()->pollingIntervalMs(), 15000);
    // The timer runs 15 s; the next student is seated 1 s after the tick.
    QTest::qWait(14000);
    QCOMPARE(seated(), (QStringList { "s-1", "s-2", "s-3" }));
    // The first tile stays; the next one without an open microphone gives its seat to the
    // student after the last seated one.
    QTRY_COMPARE_WITH_TIMEOUT(seated(), (QStringList { "s-1", "s-3", "s-4" }), 5000);
    QTRY_COMPARE(rowIds(room->seats), (QStringList { "s-1", "s-3", "s-4" }));
    UserVideoManager::instance()->setAutoPolling(false, 0);
    QVERIFY(!UserVideoManager::instance()->isAutoPolling());
}

void TstSeatRotation::teacherRotatesTheFreeSeats()
{
    auto room = classOfFive();
    // Every seat without an open microphone is given again, to the students after the
    // third one, where the rotation stood, round to the first.
    UserVideoManager::instance()->onUserVideoPolling(false);
    QTRY_COMPARE_WITH_TIMEOUT(seated(), (QStringList { "s-1", "s-4", "s-5" }), 3000);
    QTest::qWait(300);
    QCOMPARE(seated().size(), 3);
}

void TstSeatRotation::illegalIntervalChangesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("interval");
    QTest::newRow("30 s") << 1 << true << 30000;
    QTest::newRow("120 s") << 4 << true << 120000;
    QTest::newRow("index 5 ignored") << 5 << true << 30000;
    QTest::newRow("index -1 ignored") << -1 << true << 30000;
}

void TstSeatRotation::illegalIntervalChangesNothing()
{
    QFETCH(int, index);
    QFETCH(bool, running);
    QFETCH(int, interval);
    auto room = enter(1);
    UserVideoManager::instance()->setAutoPolling(true, 1);
    UserVideoManager::instance()->setAutoPolling(true, index);
    QCOMPARE(UserVideoManager::instance()->isAutoPolling(), running);
    QCOMPARE(UserVideoManager::instance()->pollingIntervalMs(), interval);
    UserVideoManager::instance()->setAutoPolling(false, 0);
}

void TstSeatRotation::joiningFillsTheSeatsUnlessLeaving_data()
{
    QTest::addColumn<bool>("leaving");
    QTest::addColumn<int>("seatedAfter");
    QTest::newRow("in class: the free seats are given") << false << 2;
    QTest::newRow("leaving the class: nobody is seated") << true << 0;
}

// Automatic seating on joining the class (and after a member left) fills the free seats,
// but not while the class is being left.
void TstSeatRotation::joiningFillsTheSeatsUnlessLeaving()
{
    QFETCH(bool, leaving);
    QFETCH(int, seatedAfter);
    auto room = enter(1);
    auto model = std::make_shared<ClassroomModel>();
    model->autoSeating = true;
    DataCenter::instance()->setClassroomModel(model);
    UserManager::instance()->setMaxGoonCount(2);
    for (const char *id : { "a-1", "a-2", "a-3" })
        memberSays(QString::fromLatin1(id), QStringLiteral("join"), 0);
    UserVideoManager::instance()->setLeavingQuery([leaving] { return leaving; });
    emit UserVideoManager::instance()->sigJoinedClassroom();
    if (seatedAfter > 0)
        QTRY_COMPARE(seated().size(), seatedAfter);
    QTest::qWait(200); // the seating's words come back from the room
    QCOMPARE(seated().size(), seatedAfter);
    UserVideoManager::instance()->setLeavingQuery({});
}

QTEST_MAIN(TstSeatRotation)
#include "tst_seatrotation.moc"
