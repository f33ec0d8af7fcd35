// The seat tile: what it shows of its member, the on-stage placeholder, the teacher's
// gestures it reports, and the teacher's buttons it shows while the pointer is over it.

#include "Forms/Seat/userwidget.h"

#include "Forms/Seat/usercontrolwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

namespace {

const char kTeacher[] = "t-1001";
// The id under which a tile shows the teacher's second camera. No member joins with it in these
// tests, so a name shown for it has to come from the teacher.
const char kSecondCamera[] = "1daa55f0-96db-2375-f01f-d96e11fb8959";

// Makes the member known in both ways, with the roster entry in place before the join message
// arrives. The tests call it before setUserId(), so the tile finds the nickname at once.
void memberJoins(const QString &userId, const QString &nickname, int role)
{
    RoomcoreTesting::listInRoster(userId, nickname, role);
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", nickname }, { "role", role } });
}

// Counts the times a widget is shown and hidden.
class ShowHideCounter : public QObject
{
public:
    // Counting starts here, so earlier shows and hides are left out. The watched widget is not
    // owned, and Qt drops the filter by itself when the counter is destroyed.
    explicit ShowHideCounter(QWidget *watched) { watched->installEventFilter(this); }
    int shown = 0;
    int hidden = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        else if (event->type() == QEvent::Hide)
            ++hidden;
        // False passes the event on, so the widget still handles its own show and hide while it is
        // being watched.
        return false;
    }
};

// Sends the pointer's crossings of the tile's edge, "enter" and "leave", one after another.
void cross(QWidget &tile, const QStringList &crossings)
{
    for (const QString &crossing : crossings) {
        // Any word other than "enter" counts as a leave. sendEvent() delivers at once without
        // running the event loop, so no timer can fire between two crossings.
        QEvent event(crossing == QLatin1String("enter") ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(&tile, &event);
    }
}

// Returns once the tile's pending hover timers (100 ms, started before) have run.
void waitForHoverTimers()
{
    bool passed = false;
    // This timer is as long as the tile's and starts later, so the tile's are due first. The wait
    // has to grow if the tile's hover delay does.
    QTimer::singleShot(100, [&passed] { passed = true; });
    QTRY_VERIFY(passed);
}

// Gives the label's full text, not what is painted: a name that ends in an ellipsis on the screen
// is still whole here.
QString shownName(UserWidget &tile)
{
    return tile.findChild<QLabel *>(QStringLiteral("name"))->text();
}

} // namespace

// The local user is the teacher unless a test sets another role. Tests that only read state leave
// the tile unshown and ask isHidden(), while those that measure or hover show it first, because
// sizes and isVisible() depend on that.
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
    void nameEndsInAnEllipsisWhereItDoesNotFit_data();
    void nameEndsInAnEllipsisWhereItDoesNotFit();
    void secondCameraShowsTheTeacher();
    void aNameThatFitsIsPaintedWhole_data();
    void aNameThatFitsIsPaintedWhole();
    void handIsNotShownOverThePlaceholder();
    void doubleClickAsksForTheStage_data();
    void doubleClickAsksForTheStage();
    void audioLevelPicksItsPicture_data();
    void audioLevelPicksItsPicture();
    void hoverShowsTheTeachersButtons_data();
    void hoverShowsTheTeachersButtons();
};

void TstUserWidget::showsTheNickname_data()
{
    // Both columns are equal in every row: the label's text is the nickname unchanged, also at
    // seven characters. Shortening happens only in the painting.
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << QStringLiteral("Ann") << QStringLiteral("Ann");
    QTest::newRow("six characters") << QStringLiteral("Annika") << QStringLiteral("Annika");
    QTest::newRow("seven characters") << QStringLiteral("Annabel") << QStringLiteral("Annabel");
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

void TstUserWidget::aNameThatFitsIsPaintedWhole_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::newRow("Teacher") << QStringLiteral("Teacher");
    QTest::newRow("seven characters") << QStringLiteral("Ada Lin");
    QTest::newRow("three Chinese characters") << QStringLiteral("王小明");
}

// A seat tile of the size the seat column gives it (200 x 150 at 96 dpi, scaled with the
// screen): a name with room in the strip is painted whole, not cut after a count of
// characters.
void TstUserWidget::aNameThatFitsIsPaintedWhole()
{
    QFETCH(QString, nickname);
    memberJoins(QStringLiteral("s-1"), nickname, 0);
    UserWidget tile;
    tile.setUserId(QStringLiteral("s-1"));
    tile.resize(px(200), px(150));
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QLabel *name = tile.findChild<QLabel *>(QStringLiteral("name"));
    // The layout may settle only after the window is exposed, and measuring a label of width 0
    // would make every name look too long.
    QTRY_VERIFY(name->isVisible() && name->width() > 0);
    QCOMPARE(name->text(), nickname);
    const int room = name->contentsRect().width();
    QVERIFY2(name->fontMetrics().horizontalAdvance(nickname) <= room,
             qPrintable(QStringLiteral("%1 px of name in %2 px")
                            .arg(name->fontMetrics().horizontalAdvance(nickname))
                            .arg(room)));
    // elidedText() gives back the same string only when nothing had to be cut, so this also rules
    // out an ellipsis.
    QCOMPARE(name->fontMetrics().elidedText(nickname, Qt::ElideRight, room), nickname);
}

// The width in pixels decides, not the count of characters: six wide letters are too long for the
// strip, just as a longer name is.
void TstUserWidget::nameEndsInAnEllipsisWhereItDoesNotFit_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("fits");
    QTest::newRow("short") << QStringLiteral("Ann") << true;
    QTest::newRow("cut to five letters") << QStringLiteral("Teacher Lin") << false;
    QTest::newRow("six wide letters") << QStringLiteral("WMWMWM") << false;
}

// In a tile of the seat row the name strip is narrow: the name is painted whole where it
// fits, else as much of it as fits followed by an ellipsis, never cut mid-letter.
void TstUserWidget::nameEndsInAnEllipsisWhereItDoesNotFit()
{
    QFETCH(QString, nickname);
    QFETCH(bool, fits);
    memberJoins(QStringLiteral("s-1"), nickname, 0);
    UserWidget tile;
    tile.setUserId(QStringLiteral("s-1"));
    tile.resize(160, 120);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QLabel *name = tile.findChild<QLabel *>(QStringLiteral("name"));
    QTRY_VERIFY(name->isVisible() && name->width() > 0);
    const QRect room = name->contentsRect();
    // Checks the row itself first: the name must really fit, or really not fit, in the font in
    // use, or the picture compared below would prove nothing.
    QCOMPARE(name->fontMetrics().horizontalAdvance(name->text()) <= room.width(), fits);

    QImage painted(name->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // With DrawChildren alone the label's own content is rendered without the window background,
    // over a transparent image. The expected picture starts just as empty, so the two can be
    // compared pixel by pixel.
    name->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage expected(name->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        // Repeats the painting with the label's own font, colour, alignment and inner rectangle.
        // The block ends the painter before the images are compared.
        QPainter painter(&expected);
        painter.setFont(name->font());
        painter.setPen(name->palette().color(name->foregroundRole()));
        const QString shown
            = name->fontMetrics().elidedText(name->text(), Qt::ElideRight, room.width());
        QCOMPARE(shown == name->text(), fits);
        painter.drawText(room, int(name->alignment()), shown);
    }
    QCOMPARE(painted, expected);
}

void TstUserWidget::secondCameraShowsTheTeacher()
{
    memberJoins(QString::fromLatin1(kTeacher), QStringLiteral("Ms Lee"), 1);
    UserWidget tile;
    tile.setUserId(QString::fromLatin1(kSecondCamera));
    QCOMPARE(shownName(tile), QStringLiteral("Ms Lee"));
    // The tile is never shown here, so isVisible() would be false for everything. isHidden() tells
    // that the bar itself was hidden, as it is for a camera that is no student.
    QVERIFY(tile.findChild<QWidget *>(QStringLiteral("cup_bar"))->isHidden());
    auto *layer = tile.findChild<UserControlWidget *>();
    QVERIFY(layer);
    QVERIFY(layer->findChild<QWidget *>(QStringLiteral("contron_bar"))->isHidden());
}

// While the placeholder is up, a raised hand is not shown and not kept for later. showVideo()
// therefore does not bring it back, and only another onHandupChanged(true) does.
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
    // The spies go on counting over both double clicks, so an unchanged total means that the
    // second one reported nothing.
    tile.removeUser();
    QTest::mouseDClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    QCOMPARE(up.size(), upRequests); // a removed tile takes no input
}

// From 4 up the picture's number is one less than the level: 4 gives 3, 5 gives 4 and 9 gives 8.
// Outside the range the nearest end is taken, so 12 gives 8 and -3 gives 0.
void TstUserWidget::audioLevelPicksItsPicture_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("picture");
    QTest::newRow("silent") << 0 << "audio_0.png";
    QTest::newRow("3 and 4 alike") << 4 << "audio_3.png";
    QTest::newRow("5") << 5 << "audio_4.png";
    QTest::newRow("the loudest") << 9 << "audio_8.png";
    QTest::newRow("louder than the pictures") << 12 << "audio_8.png";
    QTest::newRow("below silence") << -3 << "audio_0.png";
}

void TstUserWidget::audioLevelPicksItsPicture()
{
    QFETCH(int, level);
    QFETCH(QString, picture);
    UserWidget tile;
    tile.setUserId(QStringLiteral("s-1"));
    tile.onMicrophoneChanged(1);
    tile.onAudioLevelChanged(level);
    QLabel *microphone = nullptr;
    // The microphone's label is found by elimination, as the one in the status bar that is not the
    // name. With a further label there the last one would be taken, and this search would have to
    // change.
    for (QLabel *label :
         tile.findChild<QWidget *>(QStringLiteral("status_bar"))->findChildren<QLabel *>()) {
        if (label->objectName() != QLatin1String("name"))
            microphone = label;
    }
    QVERIFY(microphone);
    QCOMPARE(microphone->styleSheet(),
             QStringLiteral("border-image:url(:/seat/res/default/seat/%1)").arg(picture));
}

// A quick out and back, or in and out, must end where it began without the buttons changing in
// between, so no row expects a flicker.
void TstUserWidget::hoverShowsTheTeachersButtons_data()
{
    QTest::addColumn<bool>("shownBefore"); // the buttons are up when the crossings begin
    QTest::addColumn<QStringList>("crossings");
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<bool>("flickered"); // hidden and shown again, or shown and hidden again
    QTest::newRow("pointer comes in") << false << QStringList { "enter" } << true << false;
    QTest::newRow("pointer goes out") << true << QStringList { "leave" } << false << false;
    QTest::newRow("out and back at once")
        << true << QStringList { "leave", "enter" } << true << false;
    QTest::newRow("in and out at once")
        << false << QStringList { "enter", "leave" } << false << false;
}

void TstUserWidget::hoverShowsTheTeachersButtons()
{
    QFETCH(bool, shownBefore);
    QFETCH(QStringList, crossings);
    QFETCH(bool, shownAfter);
    QFETCH(bool, flickered);
    UserWidget tile;
    tile.resize(200, 150);
    tile.setUserId(QStringLiteral("s-1"));
    tile.show();
    auto *buttons = tile.findChild<UserControlWidget *>();
    QVERIFY(buttons && buttons->isHidden());
    // The buttons are brought up by a real hover and waited for, so that its timer has already run
    // when the crossings under test begin.
    if (shownBefore) {
        cross(tile, { QStringLiteral("enter") });
        QTRY_VERIFY(buttons->isVisible());
    }
    // Made only after that first show, which would otherwise count as half a flicker.
    ShowHideCounter counter(buttons);
    cross(tile, crossings);
    waitForHoverTimers();
    QCOMPARE(buttons->isVisible(), shownAfter);
    // A flicker needs both a show and a hide. Coming in gives one show and no hide, which is a
    // plain change; out and back at once should give neither.
    QCOMPARE(counter.shown > 0 && counter.hidden > 0, flickered);
}

QTEST_MAIN(TstUserWidget)
#include "tst_userwidget.moc"
