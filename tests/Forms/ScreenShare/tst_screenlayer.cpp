#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Dialogs/ScreenSelectDialog/screenselectdialog.h"
#include "Dialogs/ScreenSelectDialog/screenselectitem.h"

#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "capturetestsupport.h"
#include "roomcore/roomcoretesting.h"
#include "support/screenshare/shareoverlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

// The overlay on two screens: it asks for the source, captures what the picker shows
// chosen and ends the share when the capturer fails.
class TestScreenLayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void capturerErrorEndsTheShareAfterTheHandler();
    void shareEndedWhileThePickerIsOpen();
    void everyChoiceSharesWhatThePickerShows();

private:
    // Opens the share (or a new choice) and, once the picker shows, clicks the item of the
    // screen when one is given, then starts; notes whether the second screen's item was
    // selected when the picker came up.
    void chooseAndStart(QScreen *click);
    bool m_secondPreselected = false;
};

void TestScreenLayer::initTestCase()
{
    DpiUtil::init();
    WindowsManager::instance()->setScreenLayerFactory(
        []() -> IScreenLayer * { return new ScreenLayer(nullptr); });
}

void TestScreenLayer::capturerErrorEndsTheShareAfterTheHandler()
{
    RoomcoreTesting::setRecording(true);
    // The picker runs modally: press its start button from inside its loop.
    QTimer presser;
    connect(&presser, &QTimer::timeout, this, [&presser] {
        QWidget *picker
            = WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        if (picker && picker->isVisible()) {
            presser.stop();
            picker->findChild<QPushButton *>(QStringLiteral("btn_start_share"))->click();
        }
    });
    presser.start(20);
    WindowsManager::instance()->onShareScreen();
    auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    QTRY_COMPARE(layer->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QTRY_VERIFY(layer->captureFrame() != nullptr);

    // The shared window goes away while the recording pulls a picture.
    std::unique_ptr<QWidget> shared(colourWindow(Qt::blue, QRect(100, 100, 200, 150)));
    // The overlay captures with the in-process capturer: its new target moves the overlay.
    DesktopCapturerWin::instance()->selectTarget(false, shared->winId(), nullptr);
    QTRY_COMPARE(layer->geometry(), QRect(100, 100, 200, 150));
    shared->hide();
    QTRY_VERIFY(layer->captureFrame() == nullptr);
    QVERIFY(WindowsManager::instance()->screenLayer());

    RoomcoreTesting::clearJournal();
    QTRY_VERIFY(!WindowsManager::instance()->screenLayer());
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RoomStatusManager"),
                                       QStringLiteral("stopScreenShareMode")));
    QVERIFY(WindowsManager::instance()->findWidget(QStringLiteral("TToast")));
}

void TestScreenLayer::shareEndedWhileThePickerIsOpen()
{
    // The class closes while the teacher is still choosing: the layer goes from inside the
    // picker's loop, which must close the picker and touch nothing of the layer after.
    bool ended = false;
    bool pickerLeftOpen = false;
    QTimer ender;
    connect(&ender, &QTimer::timeout, this, [&] {
        QWidget *picker
            = WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        if (!picker || !picker->isVisible())
            return;
        ender.stop();
        WindowsManager::instance()->onStopShareScreen();
        pickerLeftOpen = picker->isVisible();
        if (pickerLeftOpen)
            picker->close(); // let the loop end so that the test finishes
        ended = true;
    });
    ender.start(20);
    WindowsManager::instance()->onShareScreen();
    QVERIFY(WindowsManager::instance()->screenLayer());
    QTRY_VERIFY(ended);
    QVERIFY(!pickerLeftOpen);
    QVERIFY(!WindowsManager::instance()->screenLayer());
    // Whatever the picker's loop left queued runs on without the layer.
    QTRY_VERIFY(!WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog")));
}

void TestScreenLayer::chooseAndStart(QScreen *click)
{
    bool answered = false;
    QTimer presser;
    connect(&presser, &QTimer::timeout, this, [&] {
        QWidget *picker
            = WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        if (!picker || !picker->isVisible())
            return;
        presser.stop();
        QScreen *second = QGuiApplication::screens().at(1);
        for (ScreenSelectItem *item : picker->findChildren<ScreenSelectItem *>()) {
            if (item->windowInfo().screen == second)
                m_secondPreselected = item->isSelected();
            if (click && item->windowInfo().screen == click)
                QTest::mouseClick(item, Qt::LeftButton);
        }
        picker->findChild<QPushButton *>(QStringLiteral("btn_start_share"))->click();
        answered = true;
    });
    presser.start(20);
    WindowsManager::instance()->onShareScreen();
    QVERIFY(QTest::qWaitFor([&] { return answered; }, 20000));
}

void TestScreenLayer::everyChoiceSharesWhatThePickerShows()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QScreen *primary = QGuiApplication::primaryScreen();
    QScreen *second = screens.at(1);
    QVERIFY(second != primary);

    // The teacher picks the second screen: the overlay goes over it.
    chooseAndStart(second);
    auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
    QVERIFY(layer);
    QTRY_COMPARE(layer->geometry(), second->availableGeometry());

    // A new choice opens on the second screen, and starting without a click shares it:
    // the layer's own choice, back on the primary screen whenever the picker opens, gives
    // way to what the picker shows selected.
    m_secondPreselected = false;
    chooseAndStart(nullptr);
    QVERIFY(m_secondPreselected);
    QCOMPARE(WindowsManager::instance()->screenLayer(), static_cast<IScreenLayer *>(layer));
    QTest::qWait(100);
    QCOMPARE(layer->geometry(), second->availableGeometry());

    // Clicking the primary screen moves the share there.
    chooseAndStart(primary);
    QTRY_COMPARE(layer->geometry(), primary->availableGeometry());
    WindowsManager::instance()->onStopShareScreen();
    QVERIFY(!WindowsManager::instance()->screenLayer());
}

QTEST_MAIN(TestScreenLayer)
#include "tst_screenlayer.moc"
