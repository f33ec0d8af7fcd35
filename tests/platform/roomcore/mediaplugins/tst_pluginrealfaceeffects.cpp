// The camera road's plug-ins on a real photograph: QVRtcFaceDetect finds the astronaut of
// python3-skimage's data in a 640 x 360 camera frame and feeds QVRtcBeauty, which draws the
// class's sticker and a face warp on her face.  The change each effect makes lies on the
// face marked by hand (tests/plugins/facedetect/data/marked_faces.tsv), and is not nothing.
#include "roomcore/downloadmanager.h"
#include "roomcore/rtccamerastages.h"
#include "roomcore/rtcpluginmodule.h"
#include "paths/testpaths.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The frame: the photograph's top 512 x 288 (her head and shoulders) at 1.25 times, so
// that the face (86 pixels wide in the photograph) is well above the smallest face the
// detector publishes in a 360-pixel-high frame (72).
const QRect kCut(0, 0, 512, 288);
constexpr qreal kScale = 1.25;
// Her face as marked in the photograph: left, top, right, bottom (cheek to cheek, hairline
// to chin).
constexpr qreal kMarkedFace[4] = { 182, 72, 268, 181 };

// A pixel changed by an effect: a channel moved by more than this.
constexpr int kChanged = 24;

QImage cameraFrame(const QString &photo)
{
    const QImage picture = QImage(photo).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    return picture.copy(kCut).scaled(QSize(640, 360), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
}

// The marked face in frame pixels, widened by a tenth of its size on every side.
QRect nearFace()
{
    const qreal w = (kMarkedFace[2] - kMarkedFace[0]) * kScale;
    const qreal h = (kMarkedFace[3] - kMarkedFace[1]) * kScale;
    return QRectF((kMarkedFace[0] - kCut.x()) * kScale - w / 10,
                  (kMarkedFace[1] - kCut.y()) * kScale - h / 10, w * 1.2, h * 1.2)
        .toAlignedRect();
}

bool changed(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) > kChanged || qAbs(qGreen(a) - qGreen(b)) > kChanged
        || qAbs(qBlue(a) - qBlue(b)) > kChanged;
}

} // namespace

class TstPluginRealFaceEffects : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_frame = cameraFrame(TestPaths::builtPath("ASTRONAUT_PHOTO"));
        if (m_frame.isNull())
            QFAIL("python3-skimage's astronaut.png is missing: run scripts/setup.sh");
    }

    // Each effect template against the picture it changes: the sticker over the gentle look
    // it comes with, the face warp over the camera picture itself.
    void theEffectLiesOnTheFace_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("least");
        QTest::newRow("sticker") << QStringLiteral("STICKER_TEMPLATE")
                                 << QStringLiteral("GENTLE_TEMPLATE") << 400;
        QTest::newRow("face warp") << QStringLiteral("FACEWARP_TEMPLATE") << QString() << 100;
    }
    void theEffectLiesOnTheFace()
    {
        QFETCH(QString, effect);
        QFETCH(QString, base);
        QFETCH(int, least);
        std::unique_ptr<RtcCameraStages> stages = stagesOver();
        QVERIFY(stages);
        const QRect face = nearFace();
        QRectF found;
        const QImage before = base.isEmpty() ? m_frame : look(*stages, base, &found);
        const QImage after = look(*stages, effect, &found);
        QVERIFY2(!found.isEmpty(), "the face is found");
        const QRect box(int(found.x() * 640), int(found.y() * 360), int(found.width() * 640),
                        int(found.height() * 360));
        QVERIFY2(face.intersects(box),
                 qPrintable(QStringLiteral("the face was found at %1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        QCOMPARE(after.size(), m_frame.size());
        int onFace = 0;
        int elsewhere = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                if (!changed(before.pixel(x, y), after.pixel(x, y)))
                    continue;
                if (face.contains(x, y))
                    ++onFace;
                else
                    ++elsewhere;
            }
        qInfo("%s: %d pixels changed on the face (%d,%d %dx%d), %d elsewhere", qPrintable(effect),
              onFace, face.x(), face.y(), face.width(), face.height(), elsewhere);
        QVERIFY2(onFace >= least,
                 qPrintable(QStringLiteral("only %1 pixels changed on the face").arg(onFace)));
        QVERIFY2(elsewhere * 50 <= onFace,
                 qPrintable(QStringLiteral("%1 pixels changed off the face, %2 on it")
                                .arg(elsewhere)
                                .arg(onFace)));
    }

private:
    static std::unique_ptr<RtcCameraStages> stagesOver()
    {
        const RtcPluginModule module(TestPaths::builtPath("ROOMCORE_PLUGINS"));
        return module.makeCameraStages(TestPaths::builtPath("PLUGINS"));
    }

    // The frame through the template of the variable named, as the camera road runs it
    // (faces first, then the effects), over a few frames for the tracker to settle; the
    // face found in the last frame (in shares of the frame).
    QImage look(RtcCameraStages &stages, const QString &variable, QRectF *found)
    {
        QTemporaryDir folder;
        QString error;
        if (!unpackZip(TestPaths::builtPath(variable.toLatin1().constData()), folder.path(), &error)
            || !stages.setEffectTemplate(folder.path(), &error)) {
            qWarning() << variable << error;
            return QImage();
        }
        QVector<QRectF> faces;
        for (int i = 0; i < 4; ++i) {
            if (stages.effectsNeedFaces())
                stages.detectFaces(m_frame, &faces);
            if (i < 3)
                stages.applyEffects(m_frame);
        }
        *found = faces.isEmpty() ? QRectF() : faces.first();
        return stages.applyEffects(m_frame);
    }

    QImage m_frame;
};

QTEST_GUILESS_MAIN(TstPluginRealFaceEffects)
#include "tst_pluginrealfaceeffects.moc"
