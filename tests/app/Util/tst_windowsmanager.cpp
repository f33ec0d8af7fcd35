#include "app/Util/windowsmanager.h"

#include "Forms/ScreenShare/screenlayer.h"
#include "roomcore/roomcoretesting.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QWidget>

namespace {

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
    void stopShareWithoutShareRestoresClassroom();
    void closeClassWindows();
    void stopFromTheOverlaysOwnButton();

private:
    QList<QWidget *> m_owned;
};

void TstWindowsManager::initTestCase()
{
    RoomcoreTesting::setRecording(true); // the cases read Roomcore's journal
}

void TstWindowsManager::cleanup()
{
    for (QWidget *widget : qAsConst(m_owned)) {
        delete widget;
    }
    m_owned.clear();
}

void TstWindowsManager::findWidgetByExactName()
{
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
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("chatdialog")));
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("Chat")));
    // Only top-level widgets are looked at.
    QVERIFY(!WindowsManager::findWidget(QStringLiteral("board")));
}

void TstWindowsManager::hideWidget()
{
    QWidget *roster = makeWindow(QStringLiteral("RosterDialog"), m_owned);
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
    QWidget *player = makeWindow(QStringLiteral("AudioPlayerDialog"), m_owned);

    WindowsManager::instance()->onShareScreen();
    for (QWidget *window : qAsConst(windows)) {
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }
    QVERIFY(player->isVisible());
    const QWidget *layer = WindowsManager::instance()->screenLayer();
    QVERIFY(layer);
    QVERIFY(layer->isVisible());
    QCOMPARE(layer->objectName(), QStringLiteral("screenlayer"));

    RoomcoreTesting::clearJournal();
    WindowsManager::instance()->onStopShareScreen();
    QVERIFY(windows.at(0)->isVisible());
    QVERIFY(!WindowsManager::instance()->screenLayer());
    // Ending the share ends the room's share mode too.
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("stopScreenShareMode")));
}

void TstWindowsManager::stopShareWithoutShareRestoresClassroom()
{
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);
    classRoom->hide();
    QWidget *roster = makeWindow(QStringLiteral("RosterDialog"), m_owned);
    QWidget *chat = makeWindow(QStringLiteral("ChatDialog"), m_owned);
    QWidget *notices = makeWindow(QStringLiteral("TeacherNotifyDialog"), m_owned);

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

void TstWindowsManager::stopFromTheOverlaysOwnButton()
{
    QWidget *classRoom = makeWindow(QStringLiteral("ClassRoomWidget"), m_owned);
    WindowsManager::instance()->onShareScreen();
    QPointer<ScreenLayer> layer = WindowsManager::instance()->screenLayer();
    QVERIFY(layer);
    // The share bars live on the overlay; their stop button ends the share.
    auto *stop = new QPushButton(QStringLiteral("Stop"), layer);
    stop->setGeometry(0, 0, 60, 30);
    stop->show();
    connect(stop, &QPushButton::clicked, WindowsManager::instance(),
            &WindowsManager::onStopShareScreen);
    layer->resize(200, 100);
    QVERIFY(QTest::qWaitForWindowExposed(layer));
    QTest::mouseClick(layer->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(classRoom->isVisible());
    QTRY_VERIFY(layer.isNull());
}

QTEST_MAIN(TstWindowsManager)
#include "tst_windowsmanager.moc"
