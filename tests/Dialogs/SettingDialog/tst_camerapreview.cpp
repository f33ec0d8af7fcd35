// The camera preview: which part of a frame fills the widget, what a paint shows, and the
// placeholder while there is no picture.

#include "app/Controls/dpiutil.h"
#include "Dialogs/SettingDialog/camerapreview.h"

#include "roomcore/roomconstants.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

// Left half red, right half blue.
QImage halves(int w, int h)
{
    // A new QImage has undefined pixels, so the two fills must cover all of it. Taking w - w / 2
    // for the right side does so for odd widths too: 5 gives 2 and 3.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h, Qt::red);
    painter.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

// What a fresh paint of the preview shows: "frame" (the red and blue halves, no
// placeholder), "placeholder" (the placeholder over no red), or "mixed".
QString shown(CameraPreview &preview)
{
    // Rendering through grab() needs no visible window. The sample points at x = 40 and x = 160, y
    // = 50, lie in the left and right half of a preview of 200 x 100, the size its callers set.
    const QImage shot = preview.grab().toImage();
    const QWidget *placeholder = preview.findChild<QWidget *>(QStringLiteral("bg"));
    // The preview itself is not shown, so isVisible() would be false; isVisibleTo() asks whether
    // the placeholder would appear along with it.
    const bool placeholderShown = placeholder && placeholder->isVisibleTo(&preview);
    if (!placeholderShown && shot.pixelColor(40, 50) == QColor(Qt::red)
        && shot.pixelColor(160, 50) == QColor(Qt::blue))
        return QStringLiteral("frame");
    if (placeholderShown && shot.pixelColor(40, 50) != QColor(Qt::red))
        return QStringLiteral("placeholder");
    return QStringLiteral("mixed");
}

} // namespace

// Most tests deliver frames by hand to the second camera's processor, which makes the picture
// known exactly.
class TstCameraPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // Runs before each test, so no frame or user is carried over. The user id is set before the
    // engine starts, and the empty-id test relies on it being "t1".
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
    }

    void sourceRect_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QRect>("source");
        // The full width is used and the height cut to the widget's shape: 1280 * 100 / 245 is
        // 522, and (720 - 522) / 2 puts the top at 99.
        QTest::newRow("720p in a wide strip")
            << QSize(1280, 720) << QSize(245, 100) << QRect(0, 99, 1280, 522);
        QTest::newRow("4:3 in a 2:1 box")
            << QSize(640, 480) << QSize(400, 200) << QRect(0, 80, 640, 320);
        // Here the sides are cut: 480 * 200 / 400 gives a width of 240, and (640 - 240) / 2 a left
        // edge of 200.
        QTest::newRow("4:3 in a tall box")
            << QSize(640, 480) << QSize(200, 400) << QRect(200, 0, 240, 480);
        QTest::newRow("same shape: the whole frame")
            << QSize(640, 360) << QSize(320, 180) << QRect(0, 0, 640, 360);
        // Any zero side, in the widget or the frame, has to give a null rectangle, since no ratio
        // can be formed from it.
        QTest::newRow("zero-size widget: nothing") << QSize(640, 480) << QSize(0, 0) << QRect();
        QTest::newRow("zero-height widget") << QSize(640, 480) << QSize(300, 0) << QRect();
        QTest::newRow("zero-width widget") << QSize(640, 480) << QSize(0, 300) << QRect();
        QTest::newRow("empty frame") << QSize(0, 0) << QSize(300, 200) << QRect();
    }
    void sourceRect()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, widget);
        QFETCH(QRect, source);
        QCOMPARE(cameraPreviewSourceRect(image, widget), source);
    }

    void showsTheFrameThenThePlaceholderForAnotherStatus()
    {
        CameraPreview preview;
        preview.resize(200, 100);
        auto processor = RtcEngineManager::instance()->engine()->getMinorCameraProcessor();
        preview.startPreview(room::secondCameraUserId);
        processor->deliverFrame(halves(400, 200));
        QCOMPARE(shown(preview), QStringLiteral("frame"));

        // A status for a different user id must leave the picture alone.
        preview.onVideoStatusChanged(QStringLiteral("someone else"), -1);
        QCOMPARE(shown(preview), QStringLiteral("frame"));
        preview.onVideoStatusChanged(room::secondCameraUserId, -1);
        QCOMPARE(shown(preview), QStringLiteral("placeholder"));
        // No new frame is delivered in between, so the picture returning is the one from before
        // the placeholder.
        preview.onVideoStatusChanged(room::secondCameraUserId, 0);
        QCOMPARE(shown(preview), QStringLiteral("frame"));
    }

    void mirrorFlipsLeftAndRight()
    {
        CameraPreview preview;
        preview.resize(200, 100);
        auto processor = RtcEngineManager::instance()->engine()->getMinorCameraProcessor();
        preview.startPreview(room::secondCameraUserId);
        processor->deliverFrame(halves(400, 200));
        // Set after the frame has arrived, so the flip has to apply to a picture already received,
        // not just to later ones.
        preview.setMirror(true);
        const QImage shot = preview.grab().toImage();
        QCOMPARE(shot.pixelColor(40, 50), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(160, 50), QColor(Qt::red));
    }

    void placeholderUntilStartedAndAfterStop()
    {
        CameraPreview preview;
        preview.resize(200, 100);
        auto processor = RtcEngineManager::instance()->engine()->getMinorCameraProcessor();
        processor->deliverFrame(halves(400, 200));
        QCOMPARE(shown(preview), QStringLiteral("placeholder"));
        // Another member's id binds no camera.
        preview.startPreview(QStringLiteral("s7"));
        QCOMPARE(preview.userId(), QStringLiteral("s7"));
        QCOMPARE(shown(preview), QStringLiteral("placeholder"));

        preview.startPreview(room::secondCameraUserId);
        // The frame was delivered before this start, and no other follows; it must show straight
        // away.
        QCOMPARE(shown(preview), QStringLiteral("frame"));
        preview.stopPreview();
        QCOMPARE(shown(preview), QStringLiteral("placeholder"));
    }

    void emptyIdIsTheLocalMainCamera()
    {
        CameraPreview preview;
        preview.resize(160, 90);
        preview.startPreview(QString());
        QCOMPARE(preview.userId(), QStringLiteral("t1"));
        // The engine's test pattern reaches the main camera's processor.
        auto processor = RtcEngineManager::instance()->engine()->getMainCameraProcessor();
        // Frames come from the running engine here, so the test waits for the first one.
        QTRY_VERIFY(processor->frameCount() > 0);
        // Forces a paint, so the placeholder is checked as it stands after the picture was drawn.
        preview.grab();
        QVERIFY(!preview.findChild<QWidget *>(QStringLiteral("bg"))->isVisibleTo(&preview));
    }

    void placeholderIconFollowsTheWidth()
    {
        CameraPreview preview;
        preview.resize(1160, 600);
        preview.show();
        // The size is polled because it may settle only after the show or resize has passed
        // through the event loop. Half the width, 580 instead of 1160, gives half the icon, 100
        // instead of 200.
        QTRY_COMPARE(
            preview.findChild<QWidget *>(QStringLiteral("bg"))->findChild<QLabel *>()->size(),
            QSize(200, 200));
        preview.resize(580, 300);
        QTRY_COMPARE(
            preview.findChild<QWidget *>(QStringLiteral("bg"))->findChild<QLabel *>()->size(),
            QSize(100, 100));
    }
};

QTEST_MAIN(TstCameraPreview)
#include "tst_camerapreview.moc"
