// The video layer of a seat tile: what it paints of the frames it is given, and when it
// shows the avatar instead.

#include "Forms/Seat/uservideowidget.h"

#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"
#include "roomcore/watermarker.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

const char kTeacher[] = "t-1001";
const char kStudent[] = "s-2001";
const char kOther[] = "s-3001";

// A frame whose centre crop for a 4:3 widget is red on the left half and blue on the
// right half; what a 4:3 crop leaves out is green on the left and yellow on the right
// (top and bottom: white).
QImage frame(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const QRect crop = UserVideoWidget::sourceRect(size, QSize(200, 150));
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.fillRect(0, 0, crop.left(), size.height(), Qt::green);
    painter.fillRect(crop.right() + 1, 0, size.width() - crop.right() - 1, size.height(),
                     Qt::yellow);
    painter.fillRect(crop.left(), crop.top(), crop.width() / 2, crop.height(), Qt::red);
    painter.fillRect(crop.left() + crop.width() / 2, crop.top(), crop.width() - crop.width() / 2,
                     crop.height(), Qt::blue);
    return image;
}

QColor colourAt(QWidget &widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

bool avatarShown(QWidget &widget)
{
    widget.grab();
    return !widget.findChild<QWidget *>(QStringLiteral("bg"))->isHidden();
}

// Hands the frame to the processor and waits until it is taken: the own camera's frames
// pass the camera road's thread first.
bool deliverAndWait(RtcVideoProcessor &processor, const QImage &image)
{
    const quint64 before = processor.frameCount();
    processor.deliverFrame(image);
    return QTest::qWaitFor([&] { return processor.frameCount() > before; });
}

} // namespace

class TstUserVideoWidget : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QString::fromLatin1(kTeacher));
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        WaterMarker::instance()->setWatermarkImage(QImage());
    }
    void cleanupTestCase() { WaterMarker::instance()->setWatermarkImage(QImage()); }

    void sourceRectCropsTheCentre_data();
    void sourceRectCropsTheCentre();
    void paintsTheFrameCroppedAndMirrored_data();
    void paintsTheFrameCroppedAndMirrored();
    void showsTheAvatar_data();
    void showsTheAvatar();
    void paintsTheEngineFrames();
    void teacherTileShowsTheWatermark_data();
    void teacherTileShowsTheWatermark();
};

void TstUserVideoWidget::sourceRectCropsTheCentre_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QRect>("source");
    QTest::newRow("same aspect: whole frame")
        << QSize(640, 480) << QSize(200, 150) << QRect(0, 0, 640, 480);
    QTest::newRow("wide frame: centre 960x720")
        << QSize(1280, 720) << QSize(200, 150) << QRect(160, 0, 960, 720);
    QTest::newRow("tall frame: middle rows")
        << QSize(480, 640) << QSize(200, 150) << QRect(0, 140, 480, 360);
    QTest::newRow("empty widget") << QSize(640, 480) << QSize(0, 0) << QRect();
}

void TstUserVideoWidget::sourceRectCropsTheCentre()
{
    QFETCH(QSize, image);
    QFETCH(QSize, widget);
    QFETCH(QRect, source);
    QCOMPARE(UserVideoWidget::sourceRect(image, widget), source);
}

void TstUserVideoWidget::paintsTheFrameCroppedAndMirrored_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<int>("mirror");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::newRow("wide frame") << QSize(1280, 720) << 0 << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("wide frame mirrored")
        << QSize(1280, 720) << 1 << QColor(Qt::blue) << QColor(Qt::red);
    QTest::newRow("4:3 frame") << QSize(640, 480) << 0 << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("tall frame mirrored")
        << QSize(480, 640) << 1 << QColor(Qt::blue) << QColor(Qt::red);
}

void TstUserVideoWidget::paintsTheFrameCroppedAndMirrored()
{
    QFETCH(QSize, frameSize);
    QFETCH(int, mirror);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    const QString other = QString::fromLatin1(kOther);
    UserVideoWidget widget;
    widget.resize(200, 150);
    widget.setUserId(other);
    widget.setMirror(mirror);
    widget.startVideo();
    RtcEngineManager::instance()->engine()->getRemoteVideoProcessor(other)->deliverFrame(
        frame(frameSize));
    // The edges of the tile show the edges of the crop: nothing of what was cut off.
    QCOMPARE(colourAt(widget, 1, 75), left);
    QCOMPARE(colourAt(widget, 198, 75), right);
    QCOMPARE(colourAt(widget, 50, 1), left);
    QCOMPARE(colourAt(widget, 150, 148), right);
    QVERIFY(!avatarShown(widget));
}

void TstUserVideoWidget::showsTheAvatar_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("videoStatus");
    QTest::addColumn<bool>("foreground");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("avatar");
    const QString other = QString::fromLatin1(kOther);
    const QString student = QString::fromLatin1(kStudent);
    QTest::newRow("live") << 1 << other << 1 << 0 << true << false << false;
    QTest::newRow("camera off") << 1 << other << 0 << 0 << true << false << true;
    QTest::newRow("no video") << 1 << other << 1 << -1 << true << false << true;
    QTest::newRow("in the background") << 1 << other << 1 << 0 << false << false << true;
    QTest::newRow("stopped") << 1 << other << 1 << 0 << true << true << true;
    // The teacher switched her camera off: her own tile shows it off, as everyone's does.
    QTest::newRow("student's own tile, camera off")
        << 0 << student << 0 << 0 << true << false << true;
    QTest::newRow("student's own tile, camera failed")
        << 0 << student << -1 << 0 << true << false << false;
    QTest::newRow("student sees another, camera off")
        << 0 << other << 0 << 0 << true << false << true;
}

void TstUserVideoWidget::showsTheAvatar()
{
    QFETCH(int, role);
    QFETCH(QString, userId);
    QFETCH(int, camera);
    QFETCH(int, videoStatus);
    QFETCH(bool, foreground);
    QFETCH(bool, stopped);
    QFETCH(bool, avatar);
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QString::fromLatin1(role == 1 ? kTeacher : kStudent));
    UserVideoWidget widget;
    widget.resize(200, 150);
    widget.setUserId(userId);
    widget.setCameraState(camera);
    widget.setVideoStatus(videoStatus);
    widget.setForeground(foreground);
    widget.startVideo();
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    auto processor = userId == UserManager::instance()->userId()
        ? engine->getMainCameraProcessor()
        : engine->getRemoteVideoProcessor(userId);
    QVERIFY(deliverAndWait(*processor, frame(QSize(640, 480))));
    if (stopped)
        widget.stopVideo();
    QCOMPARE(avatarShown(widget), avatar);
    if (avatar)
        QVERIFY(colourAt(widget, 100, 75) != QColor(Qt::red));
}

void TstUserVideoWidget::paintsTheEngineFrames()
{
    // A subscribed member without a camera sends the engine's moving pattern.
    const QString other = QString::fromLatin1(kOther);
    UserVideoWidget widget;
    widget.resize(200, 150);
    widget.setUserId(other);
    widget.startVideo();
    QVERIFY(avatarShown(widget));
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    engine->subscribeVideo(other, true);
    auto processor = engine->getRemoteVideoProcessor(other);
    // 15 frames a second: a few within a second.
    QTRY_VERIFY_WITH_TIMEOUT(processor->frameCount() >= 3, 3000);
    QVERIFY(!avatarShown(widget));
    const QImage first = widget.grab().toImage();
    const quint64 seen = processor->frameCount();
    // The bar crosses the frame in 64 frames; the crop hides it for at most 9 in a row.
    QTRY_VERIFY_WITH_TIMEOUT(processor->frameCount() > seen + 12, 5000);
    QVERIFY(widget.grab().toImage() != first); // the pattern moves
    engine->subscribeVideo(other, false);
}

void TstUserVideoWidget::teacherTileShowsTheWatermark_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("marker"); // Roomcore has a watermark
    QTest::addColumn<bool>("shown");
    const QString teacher = QString::fromLatin1(kTeacher);
    QTest::newRow("teacher's own tile") << 1 << teacher << true << true;
    QTest::newRow("teacher's second camera")
        << 1 << QStringLiteral("1daa55f0-96db-2375-f01f-d96e11fb8959") << true << true;
    QTest::newRow("teacher's own tile, no watermark") << 1 << teacher << false << false;
    QTest::newRow("a student's tile on the teacher's client")
        << 1 << QString::fromLatin1(kOther) << true << false;
    QTest::newRow("the teacher's tile on a student's client") << 0 << teacher << true << false;
}

// The watermark sits at the top left, 8 by 6 px in, 15 px high in a 150 px tile and as
// wide as its picture's proportions give, over the live picture.
void TstUserVideoWidget::teacherTileShowsTheWatermark()
{
    QFETCH(int, role);
    QFETCH(QString, userId);
    QFETCH(bool, marker);
    QFETCH(bool, shown);
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QString::fromLatin1(role == 1 ? kTeacher : kStudent));
    QImage mark(40, 20, QImage::Format_RGB32);
    mark.fill(Qt::magenta);
    if (marker)
        WaterMarker::instance()->setWatermarkImage(mark);
    UserVideoWidget widget;
    widget.resize(200, 150);
    widget.setUserId(userId);
    widget.startVideo();
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    std::shared_ptr<RtcVideoProcessor> processor;
    if (userId == UserManager::instance()->userId())
        processor = engine->getMainCameraProcessor();
    else if (role == 1 && userId.startsWith(QLatin1String("1daa55f0")))
        processor = engine->getMinorCameraProcessor();
    else
        processor = engine->getRemoteVideoProcessor(userId);
    QVERIFY(deliverAndWait(*processor, frame(QSize(640, 480))));
    QTRY_VERIFY(!avatarShown(widget));
    // Inside the watermark's place: 30 x 15 from (8, 6).
    QTRY_COMPARE(colourAt(widget, 8 + 15, 6 + 7) == QColor(Qt::magenta), shown);
    // Next to it the picture shows (the own camera may have painted over the given frame).
    QVERIFY(colourAt(widget, 8 + 31, 6 + 7) != QColor(Qt::magenta));
    QVERIFY(colourAt(widget, 8 + 15, 6 + 16) != QColor(Qt::magenta));
    if (!shown)
        return;
    // A larger tile has a larger watermark: 30 px high in a 300 px tile.
    widget.resize(400, 300);
    QCOMPARE(colourAt(widget, 8 + 58, 6 + 28), QColor(Qt::magenta));
    QVERIFY(colourAt(widget, 8 + 62, 6 + 28) != QColor(Qt::magenta));
    // With the picture gone the placeholder covers the watermark.
    widget.stopVideo();
    QVERIFY(avatarShown(widget));
    QVERIFY(colourAt(widget, 8 + 15, 6 + 7) != QColor(Qt::magenta));
}

QTEST_MAIN(TstUserVideoWidget)
#include "tst_uservideowidget.moc"
