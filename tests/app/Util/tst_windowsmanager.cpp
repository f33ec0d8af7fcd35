/*
 * Checks how WindowsManager finds class windows by object name and hides, shows or deletes them as
 * a screen share starts and stops, the class closes or the program ends. The manager is one object
 * for the whole process, so cleanup has to undo what a test left in it. The overlay shown during a
 * share comes from a factory; here it is a fake that notes its calls in m_layerCalls, and the
 * tests compare that log to check the order of events.
 */
#include "app/Util/windowsmanager.h"

#include "app/Util/fakescreenlayer.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QWidget>

namespace {

// Shows a top-level window and enters it in the list, so that cleanup deletes it even when a
// failed check leaves the test early. A window that the manager deletes itself must not be made
// here, or it would be deleted twice.
QWidget *makeWindow(const QString &name, QList<QWidget *> &owned)
{
    auto *widget = new QWidget();
    widget->setObjectName(name);
    widget->show();
    owned << widget;
    return widget;
}

} // namespace

class TstWindowsManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void findWidgetByExactName();
    void hideWidget();
    void shareScreenHidesClassWindows();
    void shareAgainKeepsTheOverlay();
    void shareWithoutOverlayFactory();
    void stopShareWithoutShareRestoresClassroom();
    void closeClassWindows();
    void closeClassWindowsEndsTheShare();
    void stopFromTheOverlaysOwnButton();
    void deletingAllWindowsLeavesWidgetsOnScenesToTheirItems();

private:
    void installFakeOverlay();

    QList<QWidget *> m_owned;
    // Written by the fake overlays through a pointer, including at their deletion, so it must
    // outlive them.
    QStringList m_layerCalls;
    // Counts the runs of the factory, which tells a kept overlay from a new one.
    int m_layersMade = 0;
};

void TstWindowsManager::installFakeOverlay()
{
    WindowsManager::instance()->setScreenLayerFactory([this]() -> IScreenLayer * {
        ++m_layersMade;
        return new FakeScreenLayer(&m_layerCalls);
    });
}

void TstWindowsManager::initTestCase()
{
    installFakeOverlay();
}

// Ends the share first, while the windows it may show again still exist. The log is cleared after
// that, as the end of a share writes to it too.
void TstWindowsManager::cleanup()
{
    WindowsManager::instance()->onStopShareScreen();
    for (QWidget *widget : qAsConst(m_owned)) {
        delete widget;
    }
    m_owned.clear();
    m_layerCalls.clear();
    m_layersMade = 0;
    // shareWithoutOverlayFactory removes the factory; without this line the tests after it would
    // get no overlay.
    installFakeOverlay();
}

void TstWindowsManager::findWidgetByExactName()
{
    // Two windows share the name on purpose, to see which of them is chosen.
    QWidget *first = makeWindow(QStringLiteral("ChatDialog"), m_owned);
    makeWindow(QStringLiteral("ChatDialog"), m_owned);
    auto *child = new QWidget(first);
    child->setObjectName(QStringLiteral("board"));

    QWidget *found = WindowsManager::findWidget(QStringLiteral("ChatDialog"));
    QVERIFY(found);
    QCOMPARE(found->objectName(), QStringLiteral("ChatDialog"));
    // The first of the two in Qt's own top-level order.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("ChatDialog")) {
            QCOMPARE(found, widget);
            break;
        }
    }
    // The case and the whole name must match; a part such as "Chat" is not enough.
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("chatdialog")));
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("Chat")));
    // Only top-level widgets are looked at.
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("board")));
}

void TstWindowsManager::hideWidget()
{
    QWidget *roster = makeWindow(QStringLiteral("RosterDialog"), m_owned);
    // An unknown name is no error and leaves the other windows as they are.
    WindowsManager::hideWidget(QStringLiteral("NoSuchWindow"));
    QVERIFY(roster->isVisible());
    WindowsManager::hideWidget(QStringLiteral("RosterDialog"));
    QVERIFY(!roster->isVisible());
}

void TstWindowsManager::shareScreenHidesClassWindows()
{
    const QStringList hidden { QStringLiteral("ClassRoomWidget"), QStringLiteral("RosterDialog"),
                               QStringLiteral("ChatDialog"),
                               QStringLiteral("TeacherNotifyDialog") };
    QList<QWidget *> windows;
    for (const QString &name : hidden) {
        windows << makeWindow(name, m_owned);
    }
    // Not one of the windows that a share hides, so it has to stay visible.
    QWidget *player = makeWindow(QStringLiteral("AudioPlayerDialog"), m_owned);

    WindowsManager::instance()->onShareScreen();
    for (QWidget *window : qAsConst(windows)) {
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }
    QVERIFY(player->isVisible());
    IScreenLayer *layer = WindowsManager::instance()->screenLayer();
    QVERIFY(layer);
    QVERIFY(layer->widget()->isVisible());
    QCOMPARE(layer->widget()->objectName(), QStringLiteral("screenlayer"));
    // The overlay is on screen before it lays out its bars.
    QCOMPARE(m_layerCalls, QStringList { QStringLiteral("showLayer shown") });

    WindowsManager::instance()->onStopShareScreen();
    // Index 0 is ClassRoomWidget, the window that the end of a share brings back.
    QVERIFY(windows.at(0)->isVisible());
    QVERIFY(!WindowsManager::instance()->screenLayer());
    // The share is ended through the overlay, which then goes.
    QCOMPARE(m_layerCalls,
             (QStringList { QStringLiteral("showLayer shown"), QStringLiteral("stopShare shown"),
                            QStringLiteral("deleted hidden") }));
}

void TstWindowsManager::shareAgainKeepsTheOverlay()
{
    WindowsManager::instance()->onShareScreen();
    IScreenLayer *first = WindowsManager::instance()->screenLayer();
    WindowsManager::instance()->onShareScreen();
    QCOMPARE(WindowsManager::instance()->screenLayer(), first);
    QCOMPARE(m_layersMade, 1);
    // The kept overlay is laid out again by the second call: the factory ran once, showLayer
    // twice.
    QCOMPARE(m_layerCalls.count(QStringLiteral("showLayer shown")), 2);
}

void TstWindowsManager::shareWithoutOverlayFactory()
{
    // The overlay is optional: without a factory the class windows must still hide and come back.
    WindowsManager::instance()->setScreenLayerFactory(nullptr);
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);

    WindowsManager::instance()->onShareScreen();
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(!classRoom->isVisible());
    WindowsManager::instance()->onStopShareScreen();
    QVERIFY(classRoom->isVisible());
}

void TstWindowsManager::stopShareWithoutShareRestoresClassroom()
{
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);
    classRoom->hide();
    QWidget *roster = makeWindow(QStringLiteral("RosterDialog"), m_owned);
    QWidget *chat = makeWindow(QStringLiteral("ChatDialog"), m_owned);
    QWidget *notices = makeWindow(QStringLiteral("TeacherNotifyDialog"), m_owned);

    // The stop does its work even when no share is running: it shows the classroom, hides roster
    // and chat and leaves the notices alone.
    WindowsManager::instance()->onStopShareScreen();
    QVERIFY(classRoom->isVisible());
    QVERIFY(!roster->isVisible());
    QVERIFY(!chat->isVisible());
    QVERIFY(notices->isVisible());
}

void TstWindowsManager::closeClassWindows()
{
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);
    QWidget *roster = makeWindow(QStringLiteral("RosterDialog"), m_owned);
    QWidget *chat = makeWindow(QStringLiteral("ChatDialog"), m_owned);
    // Not entered in m_owned, because closeClassWindows deletes it; the QPointer turns null when
    // that happens.
    QPointer<QWidget> player = new QWidget();
    player->setObjectName(QStringLiteral("AudioPlayerDialog"));
    player->show();

    WindowsManager::instance()->closeClassWindows();
    QVERIFY(!roster->isVisible());
    QVERIFY(!chat->isVisible());
    // Deleted at once, not later.
    QVERIFY(player.isNull());
    // The classroom window is left to its owner.
    QVERIFY(classRoom->isVisible());
}

void TstWindowsManager::closeClassWindowsEndsTheShare()
{
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);
    WindowsManager::instance()->onShareScreen();
    // Drops the entry from the start of the share, so that the comparison below covers the closing
    // alone.
    m_layerCalls.clear();

    WindowsManager::instance()->closeClassWindows();
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QCOMPARE(m_layerCalls,
             (QStringList { QStringLiteral("stopShare shown"), QStringLiteral("deleted hidden") }));
    // Unlike the end of a share, leaving does not bring the classroom window back.
    QVERIFY(!classRoom->isVisible());
}

void TstWindowsManager::stopFromTheOverlaysOwnButton()
{
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);
    WindowsManager::instance()->onShareScreen();
    QVERIFY(WindowsManager::instance()->screenLayer());
    // The overlay goes during this test, and the QPointer lets the last check see that without
    // touching a deleted object.
    QPointer<QWidget> layer = WindowsManager::instance()->screenLayer()->widget();
    // The share bars live on the overlay; their stop button ends the share.
    auto *stop = new QPushButton(QStringLiteral("Stop"), layer);
    stop->setGeometry(0, 0, 60, 30);
    stop->show();
    connect(stop, &QPushButton::clicked, WindowsManager::instance(),
            &WindowsManager::onStopShareScreen);
    layer->resize(200, 100);
    QVERIFY(QTest::qWaitForWindowExposed(layer));
    // Sent to the window and not to the button, so the click takes the path of real input. The
    // point (20, 10) lies inside the button's 60 x 30 area at the corner.
    QTest::mouseClick(layer->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(classRoom->isVisible());
    // The share ends while the click is still being delivered to a child of the overlay, so the
    // overlay may go a little later; the manager has already let go of it.
    QTRY_VERIFY(layer.isNull());
}

// At the end of the program every window goes; a widget shown on a board page's scene
// (a mark button of a practice answer) looks like a window to Qt, but the scene's item
// owns it and takes it with the scene.
void TstWindowsManager::deletingAllWindowsLeavesWidgetsOnScenesToTheirItems()
{
    QGraphicsScene scene;
    auto *onScene = new QPushButton(QStringLiteral("mark"));
    // From here on the proxy item owns the button, so neither the test nor m_owned may delete it.
    QGraphicsProxyWidget *item = scene.addWidget(onScene);
    QPointer<QGraphicsView> window = new QGraphicsView(&scene);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    // Makes sure of the case under test: a loop that simply deleted the top-level widgets would
    // meet this button too.
    QVERIFY(QApplication::topLevelWidgets().contains(onScene));
    WindowsManager::instance()->deleteAllWindows();
    QVERIFY(window.isNull());
    // The item would hold a null widget if the button had been deleted along with the windows.
    QCOMPARE(item->widget(), onScene);
}

QTEST_MAIN(TstWindowsManager)
#include "tst_windowsmanager.moc"
