// The award animation: its size follows the widget it covers, its score line tells the
// points or that the awards reached their maximum, and a trophy plays it on the tile of
// the student who got it, where it ends and goes.

#include "Forms/Seat/awardeffect.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/sequenceframeanimation.h"
#include "roomcore/awardmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "tests/managers/UserVideoManager/seattesting.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace seattest;

namespace {

// Feeds in a "cup" award message as if the teacher had sent it. The number goes in as one value
// per message: scoreLine sends 31 at once to get past a limit of 30.
void giveCups(const QString &userId, int cups)
{
    RoomcoreTesting::receiveFromMember(
        QString::fromLatin1(kTeacher), QStringLiteral("award"), QStringLiteral("cup"),
        { { "userId", userId }, { "cups", cups }, { "effect", true } });
}

} // namespace

// QTest pairs each test with the slot of the same name plus _data and runs init before every data
// row, so no row starts with the cups of the one before it.
class TstAwardEffect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { RoomcoreTesting::resetRoom(); }

    void animationFitsTheWidgetItCovers_data();
    void animationFitsTheWidgetItCovers();
    void scoreLine_data();
    void scoreLine();
    void trophyPlaysOnItsStudentsTileAndEnds();
};

// For the two lower widgets the side is 14/15 of the height: 225 gives 210 and 150 gives 140. At
// 600 the same ratio would give 560, so the expected 364 shows the upper bound at work.
void TstAwardEffect::animationFitsTheWidgetItCovers_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::newRow("tall: at most 400 counts") << 600 << 364;
    QTest::newRow("a seat tile") << 225 << 210;
    QTest::newRow("small") << 150 << 140;
}

void TstAwardEffect::animationFitsTheWidgetItCovers()
{
    QFETCH(int, height);
    QFETCH(int, side);
    // The expected sides are plain pixel counts that hold at factor 1.0, so on a scaled screen the
    // test is skipped instead of failing.
    if (DpiUtil::factor() != 1.0)
        QSKIP("sizes at 96 dpi");
    QWidget over;
    over.resize(800, height);
    over.show();
    auto *effect = new AwardEffect(&over, true, false);
    effect->showEffect();
    auto *animation = effect->findChild<SequenceFrameAnimation *>();
    QVERIFY(animation->isVisible());
    QCOMPARE(effect->size(), over.size());
    // The square sits in the middle of the widget. At 800 x 600 with side 364 it starts at (218,
    // 118); at height 225 with side 210 the odd rest of 15 is halved to 7 by integer division.
    QCOMPARE(animation->geometry(), QRect((800 - side) / 2, (height - side) / 2, side, side));
}

// The limit is 30 and counts as still within reach: 30 cups show "+10", 31 show the maximum text
// and no points. The treasure row has the same 31 cups and still shows its 5 points, so the limit
// holds for trophies alone.
void TstAwardEffect::scoreLine_data()
{
    QTest::addColumn<bool>("cup");
    QTest::addColumn<int>("ownCups");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("score"); // empty: no score shown
    QTest::newRow("a trophy") << true << 3 << "get reward"
                              << "+10";
    QTest::newRow("the last trophy that counts") << true << 30 << "get reward"
                                                 << "+10";
    QTest::newRow("trophies beyond the limit") << true << 31 << "reward reached to max"
                                               << "";
    QTest::newRow("a treasure beyond the limit") << false << 31 << "get reward"
                                                 << "+5";
}

void TstAwardEffect::scoreLine()
{
    QFETCH(bool, cup);
    QFETCH(int, ownCups);
    QFETCH(QString, tip);
    QFETCH(QString, score);
    // The client under test is the student who gets the cups, so the total sent below is its own.
    UserManager::instance()->setUserId(QString::fromLatin1(kStudent));
    auto model = std::make_shared<ClassroomModel>();
    model->awardLimit = 30;
    model->scorePerTrophy = 10;
    model->scorePerTreasure = 5;
    DataCenter::instance()->setClassroomModel(model);
    giveCups(QString::fromLatin1(kStudent), ownCups);
    // The cups have to be in place before the effect is made, as its text depends on them.
    RoomcoreTesting::settleSync();
    QWidget panel;
    panel.resize(800, 600);
    panel.show();
    auto *effect = new AwardEffect(&panel, cup, true);
    effect->showEffect();
    auto *line = effect->findChild<QLabel *>(QStringLiteral("scoreBg"));
    QVERIFY(line->isVisible());
    QCOMPARE(effect->findChild<QLabel *>(QStringLiteral("tip"))->text(), tip);
    auto *points = effect->findChild<QLabel *>(QStringLiteral("score"));
    // The line itself stays visible in all rows; beyond the limit it is the points label alone
    // that goes.
    QCOMPARE(points->isVisible(), !score.isEmpty());
    if (!score.isEmpty())
        QCOMPARE(points->text(), score);
}

void TstAwardEffect::trophyPlaysOnItsStudentsTileAndEnds()
{
    const auto room = enter(1);
    room->seats.resize(1240, 240);
    room->seats.show();
    // Two students are seated so that the second tile can prove the effect plays on the awarded
    // one and nowhere else.
    const QStringList students { QStringLiteral("s-2001"), QStringLiteral("s-2002") };
    for (const QString &student : students) {
        memberSays(student, QStringLiteral("join"), 0);
        teacherSeats(student, true);
        videoArrives(student);
    }
    RoomcoreTesting::settleSync();
    UserWidget *awarded = seatTile(*room, students.at(1));
    UserWidget *other = seatTile(*room, students.at(0));
    QVERIFY(awarded && other);
    // A child counts as visible once its parents are, so the tile must be on screen before the
    // effect on it can be checked.
    QTRY_VERIFY(awarded->isVisible());
    giveCups(students.at(1), 1);
    // The effect deletes itself when it is over, and QPointer then turns null where a plain
    // pointer would dangle. There is no wait before the lookup: the effect must exist as soon as
    // the award message has been handled.
    QPointer<AwardEffect> effect = awarded->findChild<AwardEffect *>();
    QVERIFY(effect);
    QVERIFY(effect->isVisible());
    QVERIFY(!other->findChild<AwardEffect *>());
    QPointer<SequenceFrameAnimation> animation = effect->findChild<SequenceFrameAnimation *>();
    // The animation may be deleted between two polls, so both a null pointer and a hidden
    // animation count as its end. The effect around it then has up to 10 more seconds to go.
    QTRY_VERIFY_WITH_TIMEOUT(!animation || !animation->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(effect.isNull(), 10000);
}

QTEST_MAIN(TstAwardEffect)
#include "tst_awardeffect.moc"
