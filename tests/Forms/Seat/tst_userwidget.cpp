// The seat tile: what it shows of its member, the on-stage placeholder, and the teacher's
// gestures it reports.

#include "Forms/Seat/userwidget.h"

#include "Forms/Seat/usercontrolwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

const char kTeacher[] = "t-1001";
const char kSecondCamera[] = "1daa55f0-96db-2375-f01f-d96e11fb8959";

void memberJoins(const QString &userId, const QString &nickname, int role)
{
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", nickname }, { "role", role } });
}

QString shownName(UserWidget &tile)
{
    return tile.findChild<QLabel *>(QStringLiteral("name"))->text();
}

} // namespace

class TstUserWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        MemberManagerBase::current(); // listening to the room from the start
        UserManager::instance()->setUserId(QString::fromLatin1(kTeacher));
        UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
    }

    void showsTheNickname_data();
    void showsTheNickname();
    void secondCameraShowsTheTeacher();
    void handIsNotShownOverThePlaceholder();
    void doubleClickAsksForTheStage_data();
    void doubleClickAsksForTheStage();
};

void TstUserWidget::showsTheNickname_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << QStringLiteral("Ann") << QStringLiteral("Ann");
    QTest::newRow("six characters") << QStringLiteral("Annika") << QStringLiteral("Annika");
    QTest::newRow("seven characters") << QStringLiteral("Annabel") << QStringLiteral("Annab...");
}

void TstUserWidget::showsTheNickname()
{
    QFETCH(QString, nickname);
    QFETCH(QString, shown);
    memberJoins(QStringLiteral("s-1"), nickname, 0);
    UserWidget tile;
    tile.setUserId(QStringLiteral("s-1"));
    QCOMPARE(shownName(tile), shown);
}

void TstUserWidget::secondCameraShowsTheTeacher()
{
    memberJoins(QString::fromLatin1(kTeacher), QStringLiteral("Ms Lee"), 1);
    UserWidget tile;
    tile.setUserId(QString::fromLatin1(kSecondCamera));
    QCOMPARE(shownName(tile), QStringLiteral("Ms Lee"));
    QVERIFY(tile.findChild<QWidget *>(QStringLiteral("cup_bar"))->isHidden());
    QVERIFY(tile.controlLayer()->isBarHidden());
}

void TstUserWidget::handIsNotShownOverThePlaceholder()
{
    UserWidget tile;
    tile.setUserId(QStringLiteral("s-1"));
    QWidget *hand = tile.findChild<QLabel *>(QStringLiteral("handup"));
    tile.onHandupChanged(true);
    QVERIFY(!hand->isHidden());
    tile.hideVideo();
    QVERIFY(hand->isHidden());
    tile.onHandupChanged(true);
    QVERIFY(hand->isHidden());
    tile.showVideo();
    QVERIFY(hand->isHidden()); // back only with the next change
    tile.onHandupChanged(true);
    QVERIFY(!hand->isHidden());
}

void TstUserWidget::doubleClickAsksForTheStage_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("onStage");
    QTest::addColumn<int>("upRequests");
    QTest::addColumn<int>("downRequests");
    QTest::newRow("teacher, seat tile") << 1 << false << 1 << 0;
    QTest::newRow("teacher, stage tile") << 1 << true << 0 << 1;
    QTest::newRow("student") << 0 << false << 0 << 0;
}

void TstUserWidget::doubleClickAsksForTheStage()
{
    QFETCH(int, role);
    QFETCH(bool, onStage);
    QFETCH(int, upRequests);
    QFETCH(int, downRequests);
    UserManager::instance()->setRole(role);
    UserWidget tile;
    tile.resize(200, 150);
    tile.setUserId(QStringLiteral("s-1"));
    tile.setStage(onStage);
    QSignalSpy up(&tile, &UserWidget::sigAutoUpStage);
    QSignalSpy down(&tile, &UserWidget::sigDownStage);
    QTest::mouseDClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    QCOMPARE(up.size(), upRequests);
    QCOMPARE(down.size(), downRequests);
    tile.removeUser();
    QTest::mouseDClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    QCOMPARE(up.size(), upRequests); // a removed tile takes no input
}

QTEST_MAIN(TstUserWidget)
#include "tst_userwidget.moc"
