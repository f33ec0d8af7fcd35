/*
 * Checks where toasts appear, how long they live and what sharing the screen changes. Each test
 * gets a fresh classroom window with a board in it; toasts given no widget of their own are
 * expected over that board, or on the screen's middle when it is hidden. The windows manager and
 * the network toast outlive single tests, so a test that starts sharing must stop it again, and
 * the network tests depend on their order. A fake overlay records its calls in a list that the
 * sharing test reads.
 */
#include "app/Controls/dpiutil.h"
#include "app/Controls/qtoast.h"
#include "app/Controls/toastplacement.h"
#include "app/Controls/ttoast.h"
#include "app/Util/windowsmanager.h"

#include "app/Util/fakescreenlayer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// The warning icon before the text is shown.
bool iconShown(const QToast *toast)
{
    for (const QLabel *label : toast->findChildren<QLabel *>()) {
        // The text label is known by its object name; the first other label is taken for the icon.
        // Its visibility is asked relative to the toast, so a hidden toast does not make the icon
        // count as hidden.
        if (label->objectName() != QLatin1String("lab_msg"))
            return label->isVisibleTo(toast);
    }
    return false;
}

// Pills are top-level windows, so they are searched for by their text among all of the
// application's. Gives null if none matches; each test uses its own text so that it does not find
// another's pill.
QToast *findPillToast(const QString &text)
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *toast = qobject_cast<QToast *>(widget);
        if (toast && toast->text() == text) {
            return toast;
        }
    }
    return nullptr;
}

// A toast is positioned in screen coordinates while the board is a child widget, so the board's
// rectangle has to be mapped before the two are compared.
QRect globalRect(QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

// Run at 96 and at 144 dpi.
class TstToastPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toastCentredOverBoard();
    void toastCentredOverGivenWidget();
    void compactToastAtOffset();
    void toastOverWidgetAtScaledOffset();
    void hiddenReferenceCentresOnScreen();
    void whileSharingToastIsLiftedByItsHeight();
    void withoutClassroomToastStaysPut();
    void plainWindowFlags();
    void pillToastBelowTopAndHidesItself();
    void networkToast();
    void networkToastDeletedIsMadeAgain();

private:
    QWidget *m_classRoom = nullptr;
    QWidget *m_board = nullptr;
    // Filled by the fake overlay through a pointer, so it has to outlive any overlay the factory
    // makes.
    QStringList m_layerCalls;
};

void TstToastPlacement::initTestCase()
{
    DpiUtil::init();
    // Must be set before sharing starts, so that the overlay made then is the fake one.
    WindowsManager::instance()->setScreenLayerFactory(
        [this]() -> IScreenLayer * { return new FakeScreenLayer(&m_layerCalls); });
}

void TstToastPlacement::init()
{
    m_classRoom = new QWidget();
    m_classRoom->setObjectName(QStringLiteral("ClassRoomWidget"));
    m_classRoom->setGeometry(50, 40, 700, 500);
    m_board = new QWidget(m_classRoom);
    m_board->setObjectName(QStringLiteral("board"));
    // The odd size brings the rounding of the integer division into the centring checks.
    m_board->setGeometry(100, 60, 501, 301);
    m_classRoom->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_classRoom));
}

void TstToastPlacement::cleanup()
{
    // The board goes with its parent. A test that has already deleted the window leaves null here,
    // and deleting null does nothing.
    delete m_classRoom;
    m_classRoom = nullptr;
    m_board = nullptr;
}

void TstToastPlacement::toastCentredOverBoard()
{
    // The guarded pointer turns null when the toast is deleted; that is how the end of its life is
    // seen below.
    QPointer<TToast> toast = showToast(QStringLiteral("Centred"));
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    const QRect board = globalRect(m_board);
    const QRect shown = toast->geometry();
    QCOMPARE(shown.left(), board.left() + (board.width() - shown.width()) / 2);
    QCOMPARE(shown.top(), board.top() + (board.height() - shown.height()) / 2);
    // Halving an odd difference drops half a pixel, so the centres may differ by one.
    QVERIFY(qAbs(shown.center().x() - board.center().x()) <= 1);

    // Gone once its time is up.
    toast->setDurationMs(30);
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
}

void TstToastPlacement::toastCentredOverGivenWidget()
{
    QWidget other;
    other.setGeometry(300, 300, 400, 200);
    other.show();
    QPointer<TToast> toast = showToast(QStringLiteral("Here"), &other);
    const QRect shown = toast->geometry();
    QCOMPARE(shown.left(), 300 + (400 - shown.width()) / 2);
    QCOMPARE(shown.top(), 300 + (200 - shown.height()) / 2);
    // Deleted by hand, so that it does not stay on screen into the next test until its time is up.
    delete toast;
}

void TstToastPlacement::compactToastAtOffset()
{
    QPointer<TToast> toast = showCompactToast(QStringLiteral("Tiny"), 7, 9);
    // This offset is not scaled: it stays 7 and 9 pixels at 144 dpi too, unlike the one in the
    // next test.
    QCOMPARE(toast->pos(), globalRect(m_board).topLeft() + QPoint(7, 9));
    delete toast;
}

void TstToastPlacement::toastOverWidgetAtScaledOffset()
{
    showToastOverWidget(QStringLiteral("Above"), 10, m_board);
    TToast *toast = m_board->window()->findChild<TToast *>();
    // The toast must not be a child of the board's window, hence the search through the top-level
    // windows.
    QVERIFY(!toast);
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *candidate = qobject_cast<TToast *>(widget);
            candidate && candidate->isVisible() && candidate->text() == QLatin1String("Above")) {
            toast = candidate;
        }
    }
    QVERIFY(toast);
    // 10 px at 96 dpi, 15 px at 144 dpi.
    const int expectedOffset = DpiUtil::factor() == 1.5 ? 15 : 10;
    const QRect board = globalRect(m_board);
    QCOMPARE(toast->y(), board.top() + expectedOffset);
    QCOMPARE(toast->x(), board.left() + (board.width() - toast->width()) / 2);
    delete toast;
}

void TstToastPlacement::hiddenReferenceCentresOnScreen()
{
    // Hiding the window hides the board with it, which leaves no visible place to centre on.
    m_classRoom->hide();
    QPointer<TToast> toast = showToast(QStringLiteral("While sharing"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(toast->x(), screen.left() + (screen.width() - toast->width()) / 2);
    QCOMPARE(toast->y(), screen.top() + (screen.height() - toast->height()) / 2);
    delete toast;
}

void TstToastPlacement::whileSharingToastIsLiftedByItsHeight()
{
    // Sharing hides the classroom window: the toast goes to the middle of the screen and
    // then one toast height higher.
    WindowsManager::instance()->onShareScreen();
    QVERIFY(WindowsManager::instance()->screenLayer());
    QVERIFY(!m_classRoom->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Drops what starting to share recorded, so that the list holds just the calls made for the
    // toast.
    m_layerCalls.clear();

    QPointer<TToast> toast = showToast(QStringLiteral("Shared"));
    QCOMPARE(toast->x(), screen.left() + (screen.width() - toast->width()) / 2);
    // On a screen 600 high starting at 0, a toast 40 high would land at (600 - 40) / 2 - 40 = 240.
    QCOMPARE(toast->y(), screen.top() + (screen.height() - toast->height()) / 2 - toast->height());
    // The overlay leaves the new toast out of the shared picture.
    QCOMPARE(m_layerCalls, QStringList { QStringLiteral("updateExcludeWindows shown") });
    delete toast;

    showQToast(QStringLiteral("Shared pill"));
    QPointer<QToast> pill = findPillToast(QStringLiteral("Shared pill"));
    QVERIFY(pill);
    // With the board hidden a pill gives up its place 40 pixels below the board's top and follows
    // the same rule as the other toasts.
    QCOMPARE(pill->y(), screen.top() + (screen.height() - pill->height()) / 2 - pill->height());
    delete pill;

    // A visible reference is not lifted, overlay or not.
    QWidget other;
    other.setGeometry(300, 300, 400, 200);
    other.show();
    toast = showToast(QStringLiteral("Over a visible widget"), &other);
    QCOMPARE(toast->y(), 300 + (200 - toast->height()) / 2);
    delete toast;

    // The manager is shared by the whole process: without this the following tests would run with
    // sharing still on.
    WindowsManager::instance()->onStopShareScreen();
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(m_classRoom->isVisible());
}

void TstToastPlacement::withoutClassroomToastStaysPut()
{
    delete m_classRoom;
    m_classRoom = nullptr;
    // A toast that was never placed gives the position Qt starts with, the one expected when there
    // is no window to place over.
    TToast reference;
    const QPoint unplaced = reference.pos();
    QPointer<TToast> toast = showToast(QStringLiteral("Early"));
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->pos(), unplaced);
    delete toast;
}

void TstToastPlacement::plainWindowFlags()
{
    QPointer<TToast> plain = showToast(QStringLiteral("Plain"), nullptr, true);
    // Compared as a whole number, so a flag gained or lost fails the test.
    QCOMPARE(int(plain->windowFlags()), 0x40901);
    // Qt hides a widget whose window flags change, so the toast has to be shown after the change.
    QVERIFY(plain->isVisible());
    // Changing the flags keeps the place over the board.
    const QRect board = globalRect(m_board);
    QCOMPARE(
        plain->pos(),
        board.topLeft()
            + QPoint((board.width() - plain->width()) / 2, (board.height() - plain->height()) / 2));
    QPointer<TToast> tool = showToast(QStringLiteral("Tool"));
    QVERIFY(tool->windowFlags().testFlag(Qt::Tool));
    delete plain;
    delete tool;
}

void TstToastPlacement::pillToastBelowTopAndHidesItself()
{
    showQToast(QStringLiteral("Camera is off"));
    QPointer<QToast> toast = findPillToast(QStringLiteral("Camera is off"));
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    QVERIFY(!iconShown(toast));
    const QRect board = globalRect(m_board);
    // Centred across the board but not down it: the top is 40 pixels below the board's, at either
    // dpi.
    QCOMPARE(toast->pos(), board.topLeft() + QPoint((board.width() - toast->width()) / 2, 40));
    toast->setDurationMs(30);
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
}

// The toast stays for the life of the process, so this has to be the first test to ask for it: the
// opening check needs one that was never shown.
void TstToastPlacement::networkToast()
{
    // Hiding before it was ever shown creates it hidden.
    showNetworkToast(QStringLiteral("never shown"), false);
    // The text given along with a hide is not taken over, so the new toast is found by an empty
    // text.
    QToast *toast = findPillToast(QString());
    QVERIFY(toast);
    QVERIFY(!toast->isVisible());

    showNetworkToast(QStringLiteral("Network is poor"), true);
    QVERIFY(toast->isVisible());
    QVERIFY(iconShown(toast));
    QCOMPARE(toast->text(), QStringLiteral("Network is poor"));
    const QRect board = globalRect(m_board);
    QCOMPARE(toast->pos(), board.topLeft() + QPoint((board.width() - toast->width()) / 2, 40));

    // Shown until hidden: the time after which a pill hides itself passes without effect.
    QTest::qWait(QToast::kDefaultDurationMs + 300);
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->text(), QStringLiteral("Network is poor"));
    showNetworkToast(QStringLiteral("Network is bad"), true);
    // While the toast is up, another show does not replace its text; it has to be hidden first.
    QCOMPARE(toast->text(), QStringLiteral("Network is poor"));

    showNetworkToast(QString(), false);
    QVERIFY(!toast->isVisible());
    // Closing it does not free the one toast of the process.
    toast->close();
    // Carries out any deletion that closing may have put off. Without it, a toast about to be
    // deleted would still look alive below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    showNetworkToast(QStringLiteral("Network is back"), true);
    // The same object must come back with the new text, not a second toast.
    QCOMPARE(findPillToast(QStringLiteral("Network is back")), toast);
    showNetworkToast(QString(), false);
}

// Whoever deletes the top-level windows deletes the pill too; the next call makes a new one.
void TstToastPlacement::networkToastDeletedIsMadeAgain()
{
    // Makes sure there is a toast, even when this test runs alone.
    showNetworkToast(QString(), false);
    delete findPillToast(QString());
    // The first call after the deletion is a hide: it must not touch the deleted toast either.
    showNetworkToast(QString(), false);
    showNetworkToast(QStringLiteral("Network is poor"), true);
    QToast *toast = findPillToast(QStringLiteral("Network is poor"));
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    showNetworkToast(QString(), false);
}

QTEST_MAIN(TstToastPlacement)
#include "tst_toastplacement.moc"
