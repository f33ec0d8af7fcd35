// The local camera's virtual background: what a choice does to the camera's frames, the
// choices that cannot be applied, and that the engine's main camera carries it.

#include "roomcore/mattingwrapper.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One-pixel black and white columns: sharp where the camera's picture stays, grey where
// it is blurred.
QImage stripes()
{
    // Even columns are black and odd ones white, so x = 2 is black and x = 93, the right-hand
    // corner checked later, is white. Both count as "stripe" in look().
    QImage image(96, 72, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

// "stripe", "grey", "green" or the colour's name.
QString look(const QImage &image, const QPoint &at)
{
    // Exact equality, tested first: any mixing of a column with its neighbours leaves neither pure
    // black nor pure white.
    const QColor c = image.pixelColor(at);
    if (c == Qt::black || c == Qt::white)
        return QStringLiteral("stripe");
    // An even blur of the stripes averages 0 and 255 to about 128 in each channel. The band of 24
    // on each side, 105 to 151, allows for an uneven blur.
    if (qAbs(c.red() - 128) < 24 && qAbs(c.green() - 128) < 24 && qAbs(c.blue() - 128) < 24)
        return QStringLiteral("grey");
    // Near enough is accepted rather than pure green, since scaling a picture may move its values
    // a little.
    if (c.green() > 200 && c.red() < 40 && c.blue() < 40)
        return QStringLiteral("green");
    // A colour outside the classes comes back as "#rrggbb", so a failed comparison shows what was
    // really there.
    return c.name();
}

QColor cornerOfMainCamera()
{
    // The buffer object lives until the return, so the pixel is copied into a QColor while the
    // buffer is still held.
    RtcVideoProcessor::AutoLockBuffer buffer
        = RtcEngineManager::instance()->engine()->getMainCameraProcessor()->getAutoLockBuffer();
    // Before there is an image the result is an invalid QColor. That differs from green, so a QTRY
    // loop waiting for green keeps polling instead of reading through a null image.
    return buffer.image ? buffer.image->pixelColor(2, 2) : QColor();
}

} // namespace

// Checks a background choice at two levels. choice() feeds a still frame straight to compose()
// without starting an engine, personShape() probes the kept outline point by point, and the last
// test watches real frames of the main camera. All the picture paths point into one temporary
// directory, filled once before the first test.
class TstMattingWrapper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The picture is 40 by 30 and the frame 96 by 72. The corner at x = 93 therefore lies
        // beyond the picture's own width and turns green only if the picture is made to cover the
        // whole frame.
        QImage green(40, 30, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(greenPath(), "PNG"));
        // The file exists and has a picture's suffix, but its content is text. Only an attempt to
        // decode it can tell that it is no picture.
        QFile text(m_dir.filePath(QStringLiteral("notapicture.jpg")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    void init()
    {
        // Runs before each data row as well, so a choice made in one row does not carry over into
        // the next.
        RoomcoreTesting::resetRoom();
        RoomcoreTesting::setRtcStateDelayMs(0);
    }

    void choice_data()
    {
        // "inEffect" is the type that holds after the call: the chosen one, or 0 when the choice
        // is refused. "corner" is what look() must say away from the person.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("inEffect");
        QTest::addColumn<QString>("corner");
        QTest::newRow("none") << 0 << QString() << 0 << "stripe";
        QTest::newRow("blur") << 1 << QString() << 1 << "grey";
        QTest::newRow("picture") << 2 << greenPath() << 2 << "green";
        QTest::newRow("picture that is no picture")
            << 2 << m_dir.filePath(QStringLiteral("notapicture.jpg")) << 0 << "stripe";
        QTest::newRow("picture missing")
            << 2 << m_dir.filePath(QStringLiteral("gone.jpg")) << 0 << "stripe";
        QTest::newRow("picture without a path") << 2 << QString() << 0 << "stripe";
        // The path is that of the good picture, so the type alone can be the reason for the
        // refusal.
        QTest::newRow("unknown type") << 7 << greenPath() << 0 << "stripe";
        QTest::newRow("negative type") << -1 << QString() << 0 << "stripe";
    }
    void choice()
    {
        QFETCH(int, type);
        QFETCH(QString, image);
        QFETCH(int, inEffect);
        QFETCH(QString, corner);
        MattingWrapper *matting = RtcEngineManager::instance()->mattingWrapper();
        // A refused choice has to warn: ignoreMessage() makes the test fail when the message does
        // not come. It must be set up before the call. Type 0 is left out because choosing no
        // background is a valid choice, not a refusal.
        if (inEffect == 0 && type != 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("MattingWrapper")));
        matting->onMattingSelect(type, QStringLiteral("choice"), image);
        // The call is recorded exactly once, whether the choice was applied or refused.
        QCOMPARE(RoomcoreTesting::calls(QStringLiteral("MattingWrapper"),
                                        QStringLiteral("onMattingSelect"))
                     .size(),
                 1);
        QCOMPARE(int(matting->mattingType()), inEffect);
        // A path is kept only while a picture is in effect. A refused picture leaves the path
        // empty, as "none" and "blur" do.
        QCOMPARE(matting->mattingImage().isEmpty(), inEffect != 2);

        const QImage frame = stripes();
        // A face a little left of the middle: the person is kept there.
        const QRectF face(0.3, 0.25, 0.2, 0.3);
        const QImage shown
            = MattingWrapper::compose(frame, matting->mattingType(), matting->mattingPicture(),
                                      MattingWrapper::personShape({ face }, frame.size()));
        // The composed frame keeps the camera's size even though the picture has another.
        QCOMPARE(shown.size(), frame.size());
        QCOMPARE(look(shown, QPoint(2, 2)), corner);
        QCOMPARE(look(shown, QPoint(frame.width() - 3, 2)), corner);
        // The face spans 0.3 to 0.5 across and 0.25 to 0.55 down, so its centre is (0.4, 0.4),
        // which is pixel (38, 28).
        const QPoint faceCentre(int(0.4 * frame.width()), int(0.4 * frame.height()));
        QCOMPARE(look(shown, faceCentre), QStringLiteral("stripe"));
        // look() gives "stripe" for black and white alike and would miss a shift by one column.
        // Comparing the pixel itself catches that.
        QCOMPARE(shown.pixel(faceCentre), frame.pixel(faceCentre));
    }

    // Where the person is taken to be around the faces found: each head and the body below
    // it, nothing above the hair or far beside the shoulders.
    void personShape_data()
    {
        QTest::addColumn<QVector<QRectF>>("faces");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("person");
        // The face covers 0.4 to 0.5 across and 0.2 to 0.4 down. "hair" at 0.15 is a quarter of
        // its height above it and still the person; "above the head" at 0.05 is three quarters
        // above and is not. At x = 0.33 the shoulder counts, while 0.25 at face height does not.
        const QRectF face(0.4, 0.2, 0.1, 0.2);
        QTest::newRow("face centre") << QVector<QRectF> { face } << QPointF(0.45, 0.3) << true;
        QTest::newRow("hair") << QVector<QRectF> { face } << QPointF(0.45, 0.15) << true;
        QTest::newRow("chest") << QVector<QRectF> { face } << QPointF(0.45, 0.7) << true;
        QTest::newRow("shoulder") << QVector<QRectF> { face } << QPointF(0.33, 0.8) << true;
        QTest::newRow("above the head") << QVector<QRectF> { face } << QPointF(0.45, 0.05) << false;
        QTest::newRow("beside the head") << QVector<QRectF> { face } << QPointF(0.25, 0.3) << false;
        QTest::newRow("far beside the body")
            << QVector<QRectF> { face } << QPointF(0.9, 0.8) << false;
        // The point is the centre of the second face, 0.75 + 0.05 and 0.3 + 0.1, far from the
        // first one, so each face must add its own shape.
        QTest::newRow("second face")
            << QVector<QRectF> { face, QRectF(0.75, 0.3, 0.1, 0.2) } << QPointF(0.8, 0.4) << true;
        QTest::newRow("no face") << QVector<QRectF>() << QPointF(0.45, 0.3) << false;
    }
    void personShape()
    {
        QFETCH(QVector<QRectF>, faces);
        QFETCH(QPointF, at);
        QFETCH(bool, person);
        const QSize size(640, 360);
        const QPainterPath shape = MattingWrapper::personShape(faces, size);
        // Faces and points are fractions of the frame while the shape is in pixels: (0.45, 0.3)
        // becomes (288, 108) in 640 by 360. With no faces the shape must not contain even that
        // point.
        QCOMPARE(shape.contains(QPointF(at.x() * size.width(), at.y() * size.height())), person);
    }

    // The background goes into the main camera's frames, stays when the engine is made
    // again, and goes when "none" is chosen.
    void mainCameraCarriesTheBackground()
    {
        RtcEngineManager *rtc = RtcEngineManager::instance();
        QVERIFY(rtc->initEngine(0));
        MattingWrapper *matting = rtc->mattingWrapper();
        matting->onMattingSelect(2, QStringLiteral("green"), greenPath());
        // Frames arrive while the event loop runs, so the corner is polled until one with the
        // background has come.
        QTRY_COMPARE(cornerOfMainCamera(), QColor(Qt::green));

        // The choice is not repeated after the release: the wrapper has to keep it and give it to
        // the next engine. The same wrapper pointer is used again further down, so it must outlive
        // the engine.
        rtc->releaseEngine();
        QVERIFY(rtc->initEngine(1));
        QTRY_COMPARE(cornerOfMainCamera(), QColor(Qt::green));

        matting->onMattingSelect(0, QStringLiteral("none"), QString());
        // An invalid colour also differs from green, so without isValid() a camera with no frame
        // at all would pass.
        QTRY_VERIFY(cornerOfMainCamera().isValid() && cornerOfMainCamera() != QColor(Qt::green));
    }

private:
    QString greenPath() const { return m_dir.filePath(QStringLiteral("green.png")); }
    // The directory and the pictures in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstMattingWrapper)
#include "tst_mattingwrapper.moc"
