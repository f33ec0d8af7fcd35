// Seat tiles dropped on the board ask for the stage; stage tiles dropped on it move; any
// other drop is ignored.

#include "Forms/Board/board.h"

#include "app/Controls/dpiutil.h"
#include "Forms/Seat/seattilebuilder.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRect>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");

// Reads the journal and not the stage itself, so a test sees the request that the board made. The
// arguments used below are the member id at 0 and the wanted rectangle at 1.
QVector<RoomJournal::Entry> stageUps()
{
    return RoomcoreTesting::calls(QStringLiteral("StageManager"), QStringLiteral("userStageUp"));
}

} // namespace

// Every test sends Qt drag events to a real board and then reads what was asked of the stage. Qt
// Test runs init() before and cleanup() after each data row too, so no row sees the board of
// another. A slot ending in _data supplies the rows for the test of the same name.
class TestBoardDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragsAreTakenByTheirPayload_data();
    void dragsAreTakenByTheirPayload();
    void aSeatTileDroppedGoesOnStage();
    void aStageTileDroppedMoves();
    void badPayloadsAreIgnored_data();
    void badPayloadsAreIgnored();

private:
    bool drop(const QString &format, const QByteArray &data, const QPoint &at);
    // The overlay catches the mouse while the transparent attribute is off. The lookup goes by
    // object name, so the board must have a child called boardOverlay.
    bool overlayCatchesMouse() const
    {
        return !m_board->findChild<QWidget *>(QStringLiteral("boardOverlay"))
                    ->testAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Owns the board through Qt's parent link, so m_board may be used only between init() and
    // cleanup().
    std::unique_ptr<QWidget> m_host;
    Board *m_board = nullptr;
};

void TestBoardDrop::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    // Role and ids are set before the board is constructed, so it is built in a room where the
    // local user is already the teacher.
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    m_host = std::make_unique<QWidget>();
    m_board = new Board(m_host.get(), nullptr);
    // 1240 pixels wide: one pixel per page unit.
    m_board->setGeometry(0, 0, 1240, 700);
    // Tile builder and board are handed over before the connections are made, so a signal that
    // comes through them finds both in place.
    UserVideoManager::instance()->setTileBuilder(new SeatTileBuilder);
    UserVideoManager::instance()->setBoard(m_board);
    UserVideoManager::instance()->initConnections();
    m_host->resize(1240, 700);
    m_host->show();
    // Only a member of the class can be put on stage (the member manager listens from its
    // first use on, as in the program, which makes it when the class starts).
    MemberManagerBase::current();
    RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("member"),
                                       QStringLiteral("join"),
                                       { { "userId", QStringLiteral("s1") },
                                         { "nickname", QStringLiteral("s1") },
                                         { "role", 0 } });
    // Whatever the set-up recorded must not count, because the tests expect exactly one stage
    // request or none.
    RoomcoreTesting::clearJournal();
}

void TestBoardDrop::cleanup()
{
    m_host.reset();
}

// Plays the two steps of a drag in Qt's order and sends the drop only if the enter was accepted.
// False therefore means refused at either step.
bool TestBoardDrop::drop(const QString &format, const QByteArray &data, const QPoint &at)
{
    QMimeData mime;
    mime.setData(format, data);
    // A seat drag makes the overlay catch the drag while it runs.
    m_board->onDragToBoard(true);
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, so that an accepted event afterwards is the answer of the receiver
    // and not a default.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(m_board, &enter);
    if (!enter.isAccepted())
        return false; // the drop never comes
    QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(m_board, &event);
    return event.isAccepted();
}

void TestBoardDrop::dragsAreTakenByTheirPayload_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("taken");
    QTest::newRow("seat tile") << "text/drag_to_board" << true;
    QTest::newRow("stage tile") << "text/drag_to_seat_or_board" << true;
    QTest::newRow("plain text") << "text/plain" << false;
    QTest::newRow("files") << "text/uri-list" << false;
}

void TestBoardDrop::dragsAreTakenByTheirPayload()
{
    QFETCH(QString, format);
    QFETCH(bool, taken);
    QMimeData mime;
    // The payload is the same in every row, so the format alone decides. The stage tile's format
    // is taken although "s1" is not JSON: the content does not matter until the drop.
    mime.setData(format, "s1");
    QDragEnterEvent event(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(m_board, &event);
    QCOMPARE(event.isAccepted(), taken);
}

void TestBoardDrop::aSeatTileDroppedGoesOnStage()
{
    QVERIFY(drop(QStringLiteral("text/drag_to_board"), QByteArray("s1"), QPoint(400, 300)));
    const auto asked = stageUps();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().args.value(0).toString(), QStringLiteral("s1"));
    // Only x is compared, and at one pixel per page unit it equals the drop's 400. The y value is
    // shifted by the band described in the next test.
    QCOMPARE(asked.first().args.value(1).toRect().x(), 400);
    // drop() made the overlay catch the mouse, so this shows that the drop itself released it.
    QVERIFY(!overlayCatchesMouse());
}

void TestBoardDrop::aStageTileDroppedMoves()
{
    RoomcoreTesting::receiveFromMember(
        kTeacher, QStringLiteral("stage"), QStringLiteral("up"),
        { { "userId", "s1" }, { "x", 10 }, { "y", 10 }, { "w", 260 }, { "h", 195 } });
    // The tile is on stage now; from here only the request made by the drop counts.
    RoomcoreTesting::clearJournal();
    // Grabbed 40 right of and 25 below the tile's corner, dropped at (500, 300).
    QVERIFY(drop(QStringLiteral("text/drag_to_seat_or_board"),
                 QByteArray(R"({"userId":"s1","x":40,"y":25})"), QPoint(500, 300)));
    const auto asked = stageUps();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().args.value(0).toString(), QStringLiteral("s1"));
    // The tile's corner lands at (460, 275) on the board, which is 245 on the page below
    // the teacher's 30-pixel band; the tile keeps its size.
    QCOMPARE(asked.first().args.value(1).toRect(), QRect(460, 245, 260, 195));
    QVERIFY(!overlayCatchesMouse());
}

// The accepted column tells a format refused on entering from a payload that is taken but leads to
// no request.
void TestBoardDrop::badPayloadsAreIgnored_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no payload of ours") << "text/plain" << QByteArray("s1") << false;
    QTest::newRow("stage payload not JSON")
        << "text/drag_to_seat_or_board" << QByteArray("s1 at 3,4") << true;
    QTest::newRow("stage payload, member not on stage")
        << "text/drag_to_seat_or_board" << QByteArray(R"({"userId":"s9","x":1,"y":2})") << true;
    QTest::newRow("stage payload without id")
        << "text/drag_to_seat_or_board" << QByteArray(R"({"x":1,"y":2})") << true;
}

void TestBoardDrop::badPayloadsAreIgnored()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    QCOMPARE(drop(format, data, QPoint(300, 200)), accepted);
    QVERIFY(stageUps().isEmpty());
    // With a refused format drop() returns before any drop event, so nothing has released the
    // overlay and its state is not checked.
    if (accepted)
        QVERIFY(!overlayCatchesMouse());
}

QTEST_MAIN(TestBoardDrop)
#include "tst_boarddrop.moc"
