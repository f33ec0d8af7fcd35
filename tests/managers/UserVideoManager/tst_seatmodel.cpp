// The seats' decisions without a widget: where a stage tile goes in page units and on the
// board, whom the engine hears and sees, whom the rotation seats next, and which areas a
// member's change reaches.

#include "managers/UserVideoManager/seatmodel.h"

#include <QTest>

// Exercises SeatModel with plain values in place of widgets, so each rule can be checked by its
// numbers. Stage positions pass between board pixels and page units: the zoom is the board width
// divided by 1240, and on the teacher's side a 30-pixel band at the top is taken off or added
// back. Other tests cover the engine subscription, the polling rotation and the lists of members
// per area. Most tests build their own model, so no state passes between them.
Q_DECLARE_METATYPE(SeatArea)

class TstSeatModel : public QObject
{
    Q_OBJECT
private slots:
    void stageUpRect_data();
    void stageUpRect();
    void clampToBoard_data();
    void clampToBoard();
    void pageToBoard_data();
    void pageToBoard();
    void gridPoint_data();
    void gridPoint();
    void boardWithoutWidthKeepsTheZoom();
    void pollingInterval_data();
    void pollingInterval();
    void subscription_data();
    void subscription();
    void rotation_data();
    void rotation();
    void areasInRegistrationOrder();
    void stageOrderAndRectangles();
    void videoStates();
};

namespace {

// The width alone fixes the zoom: 1240 gives 1 and 620 gives 0.5.
SeatModel modelAt(int boardWidth)
{
    SeatModel model;
    model.setBoardWidth(boardWidth);
    return model;
}

} // namespace

void TstSeatModel::stageUpRect_data()
{
    // The drop point and the board size are in board pixels; the expected rectangle is in page
    // units with the band removed.
    QTest::addColumn<int>("boardWidth");
    QTest::addColumn<QSize>("board");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QRect>("page");
    const QSize board(1240, 800);
    // Quality 0 gives a tile of 400 x 300. The y of 200 loses the 30-pixel band and becomes 170.
    QTest::newRow("normal, inside")
        << 1240 << board << QPoint(100, 200) << 0 << QRect(100, 170, 400, 300);
    // A y of 10 lies inside the band, so it is first moved to 30 and then becomes 0 once the band
    // is taken off. Without that step the page position would be -20.
    QTest::newRow("drop in the band is raised out of it")
        << 1240 << board << QPoint(100, 10) << 0 << QRect(100, 0, 400, 300);
    QTest::newRow("above the board is raised out of the band")
        << 1240 << board << QPoint(100, -50) << 0 << QRect(100, 0, 400, 300);
    // Quality 1 gives 900 x 675, and the drop point stays the tile's top left corner.
    QTest::newRow("high quality at its corner")
        << 1240 << board << QPoint(10, 10) << 1 << QRect(10, 0, 900, 675);
    // The tile would end at 1100 + 400 = 1500, past the board's 1240, so x becomes 1240 - 400 =
    // 840.
    QTest::newRow("right edge pulled back")
        << 1240 << board << QPoint(1100, 200) << 0 << QRect(840, 170, 400, 300);
    // The lowest top edge is 800 - 300 = 500 in board pixels, and taking off the band leaves 470.
    QTest::newRow("bottom pulled back")
        << 1240 << board << QPoint(0, 700) << 0 << QRect(0, 470, 400, 300);
    QTest::newRow("left of the board lands on it")
        << 1240 << board << QPoint(-40, 200) << 0 << QRect(0, 170, 400, 300);
    // The band is taken off before the zoom is divided out: (130 - 30) / 0.5 = 200, and x is 100 /
    // 0.5 = 200. The tile covers 200 x 150 pixels on the board but keeps its size of 400 x 300 in
    // page units.
    QTest::newRow("half zoom") << 620 << QSize(620, 400) << QPoint(100, 130) << 0
                               << QRect(200, 200, 400, 300);
}

void TstSeatModel::stageUpRect()
{
    QFETCH(int, boardWidth);
    QFETCH(QSize, board);
    QFETCH(QPoint, at);
    QFETCH(int, quality);
    QFETCH(QRect, page);
    QCOMPARE(modelAt(boardWidth).stageUpRect(at, quality, board), page);
}

void TstSeatModel::clampToBoard_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("clamped");
    // A 400 x 300 tile on a 1240 x 800 board; the result has the band taken off.
    QTest::newRow("inside") << QPoint(100, 200) << QPoint(100, 170);
    QTest::newRow("in the band") << QPoint(100, 20) << QPoint(100, 0);
    QTest::newRow("right of the board") << QPoint(1000, 200) << QPoint(840, 170);
    QTest::newRow("left of the board") << QPoint(-30, 200) << QPoint(0, 170);
    // The tile's bottom edge may touch the board's: 800 - 300 - 30 = 470.
    QTest::newRow("below the board") << QPoint(10, 700) << QPoint(10, 470);
}

void TstSeatModel::clampToBoard()
{
    QFETCH(QPoint, at);
    QFETCH(QPoint, clamped);
    // A static function with no zoom involved: point, tile and board are all given in board
    // pixels.
    QCOMPARE(SeatModel::clampToBoard(at, QSize(400, 300), QSize(1240, 800)), clamped);
}

void TstSeatModel::pageToBoard_data()
{
    QTest::addColumn<int>("boardWidth");
    QTest::addColumn<bool>("teacherSide");
    QTest::addColumn<QRect>("board");
    const QRect page(100, 40, 400, 300);
    // The teacher's board has the band on top, so y is 40 + 30 = 70.
    QTest::newRow("teacher, zoom 1") << 1240 << true << QRect(100, 70, 400, 300);
    QTest::newRow("student, zoom 1") << 1240 << false << page;
    // Only the page rectangle is scaled: y is 40 * 0.5 + 30 = 50. Scaling the band too would give
    // 35.
    QTest::newRow("teacher, half: the band keeps its height")
        << 620 << true << QRect(50, 50, 200, 150);
    // The student's side has no band, so y is simply 40 * 0.5 = 20.
    QTest::newRow("student, half") << 620 << false << QRect(50, 20, 200, 150);
}

void TstSeatModel::pageToBoard()
{
    QFETCH(int, boardWidth);
    QFETCH(bool, teacherSide);
    QFETCH(QRect, board);
    QCOMPARE(modelAt(boardWidth).toBoard(QRect(100, 40, 400, 300), teacherSide), board);
}

void TstSeatModel::gridPoint_data()
{
    QTest::addColumn<int>("boardWidth");
    QTest::addColumn<int>("n");
    QTest::addColumn<QPoint>("point");
    // Counting starts at 0, with three tiles to a line. The steps are 410 across and 310 down, a
    // normal tile plus a gap of 10 each way.
    QTest::newRow("first") << 1240 << 0 << QPoint(0, 0);
    QTest::newRow("third") << 1240 << 2 << QPoint(820, 0);
    QTest::newRow("fourth starts the second line") << 1240 << 3 << QPoint(0, 310);
    QTest::newRow("fifth") << 1240 << 4 << QPoint(410, 310);
    // Index 4 is the second tile of the second line, at (410, 310) in page units; half zoom makes
    // that (205, 155), so the gaps shrink with the tiles.
    QTest::newRow("fifth at half zoom") << 620 << 4 << QPoint(205, 155);
}

void TstSeatModel::gridPoint()
{
    QFETCH(int, boardWidth);
    QFETCH(int, n);
    QFETCH(QPoint, point);
    QCOMPARE(modelAt(boardWidth).gridPoint(n), point);
}

void TstSeatModel::boardWithoutWidthKeepsTheZoom()
{
    SeatModel model = modelAt(620);
    // A width of 0 is refused with false and the earlier zoom stays. Taking it would make the zoom
    // 0, which the conversion back to page units divides by.
    QVERIFY(!model.setBoardWidth(0));
    QCOMPARE(model.zoom(), 0.5f);
    QCOMPARE(model.stageMinimum(), QSize(130, 97));
    // The largest stage tile is the high-quality 900 x 675 at the current zoom; 337.5 is cut to
    // 337, not rounded up.
    QCOMPARE(model.stageMaximum(), QSize(450, 337));
}

void TstSeatModel::pollingInterval_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("intervalMs");
    // An index outside the five choices gives -1 on both sides, so a caller has to check before
    // starting a timer with the result.
    QTest::newRow("below the list") << -1 << -1;
    QTest::newRow("15 s") << 0 << 15000;
    QTest::newRow("30 s") << 1 << 30000;
    QTest::newRow("60 s") << 2 << 60000;
    QTest::newRow("90 s") << 3 << 90000;
    QTest::newRow("120 s") << 4 << 120000;
    QTest::newRow("past the list") << 5 << -1;
}

void TstSeatModel::pollingInterval()
{
    QFETCH(int, index);
    QFETCH(int, intervalMs);
    QCOMPARE(SeatModel::pollingIntervalMs(index), intervalMs);
}

void TstSeatModel::subscription_data()
{
    QTest::addColumn<bool>("foreground");
    QTest::addColumn<bool>("hiddenByFocus");
    // Microphone states are 1 for on, 0 for muted and -1 for failed; only 1 lets the audio
    // through.
    QTest::addColumn<int>("microphone");
    QTest::addColumn<int>("camera");
    QTest::addColumn<bool>("checkingDevice");
    QTest::addColumn<bool>("audioUser");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("monitorShown");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("video");
    // The baseline in which both streams are taken. The rows after it, up to the last, each change
    // one fact, so a failing row names the rule that broke.
    QTest::newRow("speaking with camera")
        << true << false << 1 << 1 << false << true << true << false << true << true;
    QTest::newRow("muted") << true << false << 0 << 1 << false << true << true << false << false
                           << true;
    QTest::newRow("microphone failed")
        << true << false << -1 << 1 << false << true << true << false << false << true;
    QTest::newRow("camera off") << true << false << 1 << 0 << false << true << true << false << true
                                << false;
    // Being in the background or hidden by focus mode stops both streams, while the audio
    // conditions such as mute or the device check leave the video alone.
    QTest::newRow("in the background")
        << false << false << 1 << 1 << false << true << true << false << false << false;
    QTest::newRow("hidden by focus mode")
        << true << true << 1 << 1 << false << true << true << false << false << false;
    QTest::newRow("during the device check")
        << true << false << 1 << 1 << true << true << true << false << false << true;
    QTest::newRow("sends no audio")
        << true << false << 1 << 1 << false << false << true << false << false << true;
    // Absence stops only the audio; the video decision does not look at it.
    QTest::newRow("gone") << true << false << 1 << 1 << false << true << false << false << false
                          << true;
    // The monitor overrides both the background and the switched-off camera for video, but the
    // audio still stays off.
    QTest::newRow("monitor shows the background member")
        << false << false << 1 << 0 << false << true << true << true << false << true;
}

void TstSeatModel::subscription()
{
    SeatModel::SubscriptionFacts facts;
    QFETCH(bool, foreground);
    QFETCH(bool, hiddenByFocus);
    QFETCH(int, microphone);
    QFETCH(int, camera);
    QFETCH(bool, checkingDevice);
    QFETCH(bool, audioUser);
    QFETCH(bool, present);
    QFETCH(bool, monitorShown);
    QFETCH(bool, audio);
    QFETCH(bool, video);
    facts.foreground = foreground;
    facts.hiddenByFocus = hiddenByFocus;
    facts.microphone = microphone;
    facts.camera = camera;
    facts.checkingDevice = checkingDevice;
    facts.audioUser = audioUser;
    facts.present = present;
    facts.monitorShown = monitorShown;
    // The decision is a static function of the facts, so no earlier subscription can influence it.
    const SeatModel::Subscription decided = SeatModel::decide(facts);
    QCOMPARE(decided.audio, audio);
    QCOMPARE(decided.video, video);
}

void TstSeatModel::rotation_data()
{
    // The row gives who sits already, whom the skip test turns away and the number of seats; then
    // whom the rotation must add and the index it must stop at.
    QTest::addColumn<QStringList>("seatedBefore");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("seatedNext");
    QTest::addColumn<int>("index");
    // Ten students s0..s9 online.
    QTest::newRow("nobody seated: from the second on")
        << QStringList() << QStringList() << 3 << QStringList { "s1", "s2", "s3" } << 3;
    // Two of four seats are taken, so two students follow s6, and the index ends on s8, the last
    // one seated.
    QTest::newRow("after the last seated")
        << QStringList { "s5", "s6" } << QStringList { "s5", "s6" } << 4
        << QStringList { "s7", "s8" } << 8;
    // Three seats are free after s8: s9 takes one, then the list starts over with s0 and s1, which
    // leaves the index at 1.
    QTest::newRow("wraps to the start") << QStringList { "s8" } << QStringList { "s8" } << 4
                                        << QStringList { "s9", "s0", "s1" } << 1;
    // s1 and s2 are passed over without using up a seat, so both free seats go to s3 and s4.
    QTest::newRow("invisible students are passed over")
        << QStringList { "s0" } << QStringList { "s0", "s1", "s2" } << 3
        << QStringList { "s3", "s4" } << 4;
    // The index stays at 1, the place of s1, so a later round would go on from the last student
    // seated.
    QTest::newRow("full seats seat nobody")
        << QStringList { "s0", "s1" } << QStringList { "s0", "s1" } << 2 << QStringList() << 1;
}

void TstSeatModel::rotation()
{
    QFETCH(QStringList, seatedBefore);
    QFETCH(QStringList, skipped);
    QFETCH(int, seats);
    QFETCH(QStringList, seatedNext);
    QFETCH(int, index);
    QStringList students;
    for (int i = 0; i < 10; ++i)
        students << QStringLiteral("s%1").arg(i);
    SeatModel model;
    // Sets the starting place from the students seated before; seatNext() goes on from there.
    model.startPolling(students, seatedBefore);
    QStringList seated = seatedBefore;
    QStringList told;
    // seatNext() learns about the seats only through these callbacks. The count is read from the
    // same list that the seating callback extends, so it rises with each student seated and the
    // rotation stops once the seats are full.
    const QStringList chosen = model.seatNext(
        students, seats, [&](const QString &id) { return skipped.contains(id); },
        [&] { return int(seated.size()); },
        [&](const QString &id) {
            told << id;
            seated << id;
        });
    QCOMPARE(chosen, seatedNext);
    // The callback must name the same students in the same order as the returned list.
    QCOMPARE(told, seatedNext);
    QCOMPARE(model.pollingIndex(), index);
}

void TstSeatModel::areasInRegistrationOrder()
{
    SeatModel model;
    model.registerArea(SeatArea::Row);
    model.registerArea(SeatArea::Stage);
    // Registering the row a second time must neither list it twice nor move it behind the stage.
    model.registerArea(SeatArea::Row);
    // The stage gets the member before the row does, so the expected order can only come from the
    // registration.
    model.add(SeatArea::Stage, "s1");
    model.add(SeatArea::Row, "s1");
    model.add(SeatArea::FlexRow, "s1");
    // The flexible row holds the member but is not registered.
    QCOMPARE(model.areasOf("s1"), (QList<SeatArea> { SeatArea::Row, SeatArea::Stage }));
    // The member added before the registration was kept, so the area now counts without a new add.
    model.registerArea(SeatArea::FlexRow);
    QCOMPARE(model.areasOf("s1"),
             (QList<SeatArea> { SeatArea::Row, SeatArea::Stage, SeatArea::FlexRow }));
    // Unregistering and registering again leaves the area without its old members, so s1 is no
    // longer found there.
    model.unregisterArea(SeatArea::FlexRow);
    model.registerArea(SeatArea::FlexRow);
    QCOMPARE(model.areasOf("s1"), (QList<SeatArea> { SeatArea::Row, SeatArea::Stage }));
    model.add(SeatArea::Row, "s0");
    // s1 is in the row already; adding it again leaves a single entry.
    model.add(SeatArea::Row, "s1");
    QCOMPARE(model.members(SeatArea::Row), (QStringList { "s0", "s1" }));
}

void TstSeatModel::stageOrderAndRectangles()
{
    SeatModel model;
    model.putOnStage("s1", QRect(0, 0, 400, 300));
    model.putOnStage("s2", QRect(410, 0, 400, 300));
    // The member put on stage last comes first.
    QCOMPARE(model.stageOrder(), (QStringList { "s2", "s1" }));
    model.moveOnStage("s1", QRect(5, 6, 400, 300));
    // s9 was never put on stage, so moving it must do nothing; the check below makes sure it was
    // not added by the move.
    model.moveOnStage("s9", QRect(5, 6, 400, 300));
    QCOMPARE(model.pageRect("s1"), QRect(5, 6, 400, 300));
    QVERIFY(!model.has(SeatArea::Stage, "s9"));
    model.remove(SeatArea::Stage, "s2");
    QCOMPARE(model.stageOrder(), QStringList { "s1" });
    // Leaving the stage drops the rectangle as well, and a member without one gets a default
    // QRect, not an old position.
    QCOMPARE(model.pageRect("s2"), QRect());
}

void TstSeatModel::videoStates()
{
    SeatModel model;
    // Asking about an unknown member gives -1 and stores nothing, as the next call shows by still
    // starting it at 0.
    QCOMPARE(model.videoState("s1"), -1);
    QCOMPARE(model.rememberVideoState("s1"), 0);
    QCOMPARE(model.videoState("s1"), 0);
    model.setVideoNormal("s1", false);
    // A state already stored is returned unchanged: the -1 set by setVideoNormal() is not reset to
    // 0, although an unknown member reads as -1 too.
    QCOMPARE(model.rememberVideoState("s1"), -1);
}

// Runs without a GUI application, which works as long as no test here creates a widget.
QTEST_GUILESS_MAIN(TstSeatModel)
#include "tst_seatmodel.moc"
