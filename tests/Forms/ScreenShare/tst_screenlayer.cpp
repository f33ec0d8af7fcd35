#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/screenselectdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "capturetestsupport.h"
#include "roomcore/roomcoretesting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <memory>

// The overlay in its least form: it asks for the source, captures it and ends the share
// when the capturer fails.
class TestScreenLayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void capturerErrorEndsTheShareAfterTheHandler();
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
    QTRY_VERIFY(layer->isSharing());
    QCOMPARE(layer->capturer(), static_cast<DesktopCapturer *>(DesktopCapturerWin::instance()));
    QTRY_COMPARE(layer->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QTRY_VERIFY(layer->captureFrame() != nullptr);

    // The shared window goes away while the recording pulls a picture.
    std::unique_ptr<QWidget> shared(colourWindow(Qt::blue, QRect(100, 100, 200, 150)));
    layer->capturer()->selectTarget(false, shared->winId(), nullptr);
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

QTEST_MAIN(TestScreenLayer)
#include "tst_screenlayer.moc"
