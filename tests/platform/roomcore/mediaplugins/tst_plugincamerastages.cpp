// The engine's host of the media plug-ins, as the camera road uses it: the plug-in module
// opened from its file, the plug-ins loaded from a plug-in folder and driven on a GL
// context of their own.  Whatever fails (the module, a plug-in that is missing, of another
// record version or throwing, a template that cannot load) is said once and the picture
// still flows.
#include "roomcore/downloadmanager.h"
#include "roomcore/rtccameraroad.h"
#include "roomcore/rtccamerastages.h"
#include "roomcore/rtcpersonpicture.h"
#include "roomcore/rtcpluginmodule.h"
#include "roomcore/rtcvideoprocessor.h"
#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four quadrants of their own colour, with fine noise on the top-left one: any turn or
// mirror of the picture shows.
QImage quadrants(int width = 320, int height = 180)
{
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            QRgb c = right ? (bottom ? qRgb(40, 40, 200) : qRgb(40, 200, 40))
                           : (bottom ? qRgb(200, 200, 40) : qRgb(200, 60, 60));
            if (!right && !bottom && (x + y) % 2)
                c = qRgb(230, 90, 90);
            frame.setPixel(x, y, c);
        }
    }
    return frame;
}

std::unique_ptr<RtcCameraStages> stagesOver(const QString &folder)
{
    const RtcPluginModule module(TestPaths::builtPath("ROOMCORE_PLUGINS"));
    return module.makeCameraStages(folder);
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// The hue of a quadrant's middle.
QRgb middleOf(const QImage &image, bool right, bool bottom)
{
    return image.pixel(image.width() / 4 + (right ? image.width() / 2 : 0),
                       image.height() / 4 + (bottom ? image.height() / 2 : 0));
}

} // namespace

class TstPluginCameraStages : public QObject
{
    Q_OBJECT
private slots:
    // A plug-in module that is not there: the road says so and shows the camera as it is.
    void missingModuleLeavesThePicture()
    {
        const QString absent
            = QDir::temp().filePath(QStringLiteral("no-such/libRoomcorePlugins.so"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("plug-in module")));
        const RtcPluginModule module(absent);
        QVERIFY(!module.isLoaded());
        QVERIFY(module.error().contains(absent));
        QVERIFY(!module.makeCameraStages(QDir::tempPath()));

        RtcCameraRoad road([&module] { return module.makeCameraStages(QDir::tempPath()); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        const QImage frame = quadrants();
        processor->deliverFrame(frame);
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        QCOMPARE(*processor->getAutoLockBuffer().image, frame);
    }

    // Plug-ins that are missing: each is named with its reason once, and every step hands
    // the frame on as it came.
    void missingPluginsLeaveThePicture()
    {
        QTemporaryDir plugins;
        QTemporaryDir effects;
        writeFile(effects.filePath(QStringLiteral("description.json")), "{}");
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("QVRtcFaceDetect is not used: no file")));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("QVRtcBeauty is not used: no file")));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("QVRtcVideoDenoise is not used: no file")));
        std::unique_ptr<RtcCameraStages> stages = stagesOver(plugins.path());
        QVERIFY(stages);
        const QImage frame = quadrants();
        QVector<QRectF> faces;
        QVERIFY(!stages->detectFaces(frame, &faces));
        QString error;
        QVERIFY(!stages->setEffectTemplate(effects.path(), &error));
        QVERIFY2(error.contains(QStringLiteral("QVRtcBeauty is not used")), qPrintable(error));
        QCOMPARE(stages->applyEffects(frame), frame);
        QCOMPARE(stages->denoise(frame), frame);
        QCOMPARE(stages->denoise(frame), frame);
    }

    // A plug-in whose component record is of another version is refused as it is made.
    void pluginOfAnotherVersionIsLeftOut()
    {
        leftOut(QStringLiteral("OLD_RECORD_PLUGINS"), QStringLiteral("version 2.0.0.0"));
    }
    // A plug-in that throws in a frame is left out for the session at its first frame.
    void throwingPluginIsLeftOut()
    {
        leftOut(QStringLiteral("THROWING_PLUGINS"), QStringLiteral("cleaning a frame answered"));
    }

    // The real plug-ins over a picture: denoise keeps it (smoothing only the noise), and a
    // template that cannot load is refused with its reason while the picture goes on.
    void badTemplatesAreRefused_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no description") << QString() << QStringLiteral("there is no");
        QTest::newRow("bad JSON") << QStringLiteral("{ \"version\": ")
                                  << QStringLiteral("is not a JSON object");
        QTest::newRow("missing template file")
            << QStringLiteral(R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"gone.json"}]})")
            << QStringLiteral("\"gone.json\" is not in");
        QTest::newRow("template file outside the folder")
            << QStringLiteral(R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"../x.json"}]})")
            << QStringLiteral("\"../x.json\" is not in");
        QTest::newRow("picture outside the folder")
            << QStringLiteral(R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"far.json"}]})")
            << QStringLiteral("names a file outside it: /home/someone/photo.png");
        QTest::newRow("picture climbing out")
            << QStringLiteral(R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"up.json"}]})")
            << QStringLiteral("names a file outside it: pictures/../../photo.png");
        QTest::newRow("unknown effect")
            << QStringLiteral(R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"t.json"}]})")
            << QStringLiteral("names an unknown effect 00000000-1111-2222-3333-444444444444");
    }
    void badTemplatesAreRefused()
    {
        QFETCH(QString, description);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        if (!description.isNull())
            writeFile(folder.filePath(QStringLiteral("description.json")), description.toUtf8());
        writeFile(QDir(folder.path()).filePath(QStringLiteral("../x.json")), "{}");
        writeFile(folder.filePath(QStringLiteral("far.json")),
                  R"({"assets":[{"id":"pic","w":8,"h":8,"p":"/home/someone/photo.png"}]})");
        writeFile(folder.filePath(QStringLiteral("up.json")),
                  R"({"assets":[{"id":"pic","w":8,"h":8,"p":"pictures/../../photo.png"}]})");
        writeFile(
            folder.filePath(QStringLiteral("t.json")),
            R"({"fr":25,"sf":0,"ef":100,"w":320,"h":180,"assets":[{"id":"cam_00","w":320,)"
            R"("h":180,"p":"face.cam"}],"layers":[{"id":1,"sf":0,"ef":100,"aid":"cam_00",)"
            R"("effects":[{"id":"00000000-1111-2222-3333-444444444444","sf":-1,"ef":-1}]}]})");
        std::unique_ptr<RtcCameraStages> stages = stagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(stages);
        QString error;
        QVERIFY(!stages->setEffectTemplate(folder.path(), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        const QImage frame = quadrants();
        QCOMPARE(stages->applyEffects(frame), frame);
        const QImage cleaned = stages->denoise(frame);
        QCOMPARE(cleaned.size(), frame.size());
        for (bool right : { false, true })
            for (bool bottom : { false, true }) {
                const QColor was = QColor(middleOf(frame, right, bottom));
                const QColor now = QColor(middleOf(cleaned, right, bottom));
                QVERIFY2(qAbs(was.red() - now.red()) < 30 && qAbs(was.green() - now.green()) < 30
                             && qAbs(was.blue() - now.blue()) < 30,
                         qPrintable(was.name() + QLatin1Char(' ') + now.name()));
            }
    }

    // The class's gentle template through QVRtcBeauty: the picture comes back the way it
    // went, neither turned nor mirrored, a little warmer and brighter, and the noise on the
    // top-left quadrant smoother.
    void effectsKeepThePictureUpright()
    {
        QTemporaryDir folder;
        QString error;
        QVERIFY2(unpackZip(TestPaths::builtPath("GENTLE_TEMPLATE"), folder.path(), &error),
                 qPrintable(error));
        std::unique_ptr<RtcCameraStages> stages = stagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(stages);
        QVERIFY2(stages->setEffectTemplate(folder.path(), &error), qPrintable(error));
        const QImage frame = quadrants(640, 360);
        const QImage shown = stages->applyEffects(frame);
        QCOMPARE(shown.size(), frame.size());
        QVERIFY(shown != frame);
        for (bool right : { false, true })
            for (bool bottom : { false, true }) {
                const QColor was = QColor(middleOf(frame, right, bottom));
                const QColor now = QColor(middleOf(shown, right, bottom));
                QVERIFY2(qAbs(was.red() - now.red()) < 40 && qAbs(was.green() - now.green()) < 40
                             && qAbs(was.blue() - now.blue()) < 40,
                         qPrintable(QStringLiteral("%1 %2: %3 became %4")
                                        .arg(right ? "right" : "left", bottom ? "bottom" : "top",
                                             was.name(), now.name())));
            }
        // The fine noise of the top-left quadrant is smoothed.
        const auto spread = [](const QImage &image) {
            int sum = 0;
            for (int x = 40; x < 80; ++x)
                sum += qAbs(qRed(image.pixel(x, 40)) - qRed(image.pixel(x + 1, 40)));
            return sum;
        };
        QVERIFY2(spread(shown) < spread(frame) * 0.8,
                 qPrintable(QString::number(spread(shown)) + " " + QString::number(spread(frame))));
    }

    // The sticker template over the person camera, with the faces QVRtcFaceDetect finds: the
    // glasses darken the picture in the eye band of the face found, and nowhere far from it.
    void theStickerSitsOnTheFaceFound()
    {
        const QImage frame = RtcPersonPicture().frame(QImage(), 0, QSize(640, 360));
        QTemporaryDir gentleFolder;
        QTemporaryDir stickerFolder;
        QString error;
        QVERIFY(unpackZip(TestPaths::builtPath("GENTLE_TEMPLATE"), gentleFolder.path(), &error));
        QVERIFY(unpackZip(TestPaths::builtPath("STICKER_TEMPLATE"), stickerFolder.path(), &error));
        std::unique_ptr<RtcCameraStages> stages = stagesOver(TestPaths::builtPath("PLUGINS"));
        QVERIFY(stages);
        const auto look = [&](const QString &folder, QRectF *face) {
            QString why;
            if (!stages->setEffectTemplate(folder, &why))
                qWarning() << why;
            QVector<QRectF> faces;
            // The tracker settles over a few frames.
            for (int i = 0; i < 4; ++i) {
                stages->detectFaces(frame, &faces);
                if (i < 3)
                    stages->applyEffects(frame);
            }
            *face = faces.isEmpty() ? QRectF() : faces.first();
            return stages->applyEffects(frame);
        };
        QRectF face;
        const QImage gentle = look(gentleFolder.path(), &face);
        QVERIFY2(!face.isEmpty(), "a face is found");
        const QImage sticker = look(stickerFolder.path(), &face);
        const QRect box(int(face.x() * 640), int(face.y() * 360), int(face.width() * 640),
                        int(face.height() * 360));
        // The eyes lie in the face box's upper half, below its top fifth.
        const QRect eyes(box.x(), box.y() + box.height() / 5, box.width(), box.height() * 2 / 5);
        const QRect near = box.adjusted(-box.width() / 10, -box.height() / 10, box.width() / 10,
                                        box.height() / 10);
        int onEyes = 0;
        int far = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                if (qGray(gentle.pixel(x, y)) - qGray(sticker.pixel(x, y)) < 60)
                    continue;
                if (eyes.contains(x, y))
                    ++onEyes;
                else if (!near.contains(x, y))
                    ++far;
            }
        QVERIFY2(onEyes > 50 && far == 0,
                 qPrintable(QStringLiteral("%1 darkened on the eyes of %2,%3 %4x%5, %6 far from it")
                                .arg(onEyes)
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(far)));
    }

private:
    // The denoise plug-in of the folder variable names fails: the log says so once, with
    // the reason, and both frames come out as they went in.
    void leftOut(const QString &variable, const QString &reason)
    {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("QVRtcVideoDenoise is left out for this session: .*")
                               + QRegularExpression::escape(reason)));
        std::unique_ptr<RtcCameraStages> stages
            = stagesOver(TestPaths::builtPath(variable.toLatin1().constData()));
        QVERIFY(stages);
        const QImage frame = quadrants();
        QCOMPARE(stages->denoise(frame), frame);
        QCOMPARE(stages->denoise(frame), frame);
    }
};

QTEST_GUILESS_MAIN(TstPluginCameraStages)
#include "tst_plugincamerastages.moc"
