// A class recording becomes a file that plays, with its pictures and its sound and as long
// as the recording ran; a folder that cannot be written and a disk that fills up on the way
// say why and leave no file, neither under the recording's name nor half written.
#include "roomcore/rtcclassrecorder.h"

#include "roomcore/rtcmediamodule.h"
#include "roomcore/rtcrecorderbackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QSize kPictureSize(640, 360);
// What the teacher is told when the file stops taking writes.
const QStringList kFullDiskReasons { QStringLiteral("the disk is full"),
                                     QStringLiteral("the file could not be written on (the disk "
                                                    "may be full)") };

RtcClassRecorder::BackendMaker moduleEncoder()
{
    return [](const QString &path, QSize size) {
        return RtcMediaModule::shared().makeRecorder(path, size);
    };
}

// A 440 Hz tone.
RtcClassRecorder::SoundSource tone()
{
    auto phase = std::make_shared<double>(0.0);
    return [phase](qint16 *out, int count) {
        for (int i = 0; i < count; ++i) {
            out[i] = qint16(8000 * std::sin(*phase));
            *phase += 2 * M_PI * 440 / 16000;
        }
    };
}

// Pictures that do not compress: the file grows as fast as the encoder lets it.
QImage noise(std::mt19937 &random)
{
    QImage picture(kPictureSize, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return picture;
}

// Hands the recorder a picture every 83 ms, as the class window composes them.
class PictureFeed : public QObject
{
public:
    PictureFeed(RtcClassRecorder &recorder, bool noisy)
        : m_recorder(recorder)
        , m_noisy(noisy)
    {
        m_plain = QImage(kPictureSize, QImage::Format_ARGB32);
        m_plain.fill(QColor(31, 28, 46));
        connect(&m_timer, &QTimer::timeout, this, &PictureFeed::feed);
        m_timer.start(83);
    }

private:
    void feed() { m_recorder.addPicture(m_noisy ? noise(m_random) : m_plain); }

    RtcClassRecorder &m_recorder;
    const bool m_noisy;
    QImage m_plain;
    std::mt19937 m_random { 7 };
    QTimer m_timer;
};

struct Probe
{
    double durationS = -1;
    QStringList streams;
};

Probe probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format=duration:stream=codec_type"), QStringLiteral("-of"),
                    QStringLiteral("json"), path });
    Probe result;
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return result;
    const QJsonObject answer = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    result.durationS = answer.value(QStringLiteral("format"))
                           .toObject()
                           .value(QStringLiteral("duration"))
                           .toString()
                           .toDouble();
    for (const QJsonValue &stream : answer.value(QStringLiteral("streams")).toArray())
        result.streams << stream.toObject().value(QStringLiteral("codec_type")).toString();
    result.streams.sort();
    return result;
}

} // namespace

class TestRtcClassRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // First: it runs in a child process made before GStreamer has any thread here.
    void fullDiskLeavesNoFile();
    void fileHasPicturesAndSoundForTheWholeRecording();
    void unwritableFolderKeepsNothing_data();
    void unwritableFolderKeepsNothing();
    void namesAreTheClassAndTheStart();
};

void TestRtcClassRecorder::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        QSKIP("ffprobe (ffmpeg) is not installed");
}

void TestRtcClassRecorder::fullDiskLeavesNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // A file may grow to 64 KiB here: a write beyond is refused as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 64 * 1024, 64 * 1024 };
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 0;
        {
            RtcClassRecorder recorder(moduleEncoder());
            QSignalSpy failed(&recorder, &RtcClassRecorder::sigFailed);
            QSignalSpy saved(&recorder, &RtcClassRecorder::sigSaved);
            if (!recorder.start(dir.path(), QStringLiteral("class-1.webm"), kPictureSize, tone()))
                _exit(2);
            PictureFeed feed(recorder, true);
            if (!failed.wait(60000))
                code = 3;
            else if (!saved.isEmpty())
                code = 4;
            else if (failed.first().at(0).toString() != dir.path()
                     || !kFullDiskReasons.contains(failed.first().at(1).toString()))
                code = 5;
            else if (!QDir(dir.path())
                          .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                          .isEmpty())
                code = 6;
        }
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // 2: it did not start; 3: no failure came; 4: a file was reported saved; 5: the notice
    // lacked the folder or did not say that the disk took no more; 6: a file was left.
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestRtcClassRecorder::fileHasPicturesAndSoundForTheWholeRecording()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RtcClassRecorder recorder(moduleEncoder());
    QSignalSpy saved(&recorder, &RtcClassRecorder::sigSaved);
    QSignalSpy failed(&recorder, &RtcClassRecorder::sigFailed);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("videos/TarvinClass"));
    // What a recording killed on its way left.
    QVERIFY(QDir().mkpath(folder));
    QFile leftover(QDir(folder).filePath(QStringLiteral(".class-6.webm.part")));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // The recording runs from the moment it is asked for: a start that keeps the caller
    // waiting loses the time it waited from the file.
    QElapsedTimer length;
    length.start();
    QVERIFY(recorder.start(folder, QStringLiteral("class-7.webm"), kPictureSize, tone()));
    QVERIFY(!leftover.exists());
    QVERIFY(recorder.isBusy());
    {
        PictureFeed feed(recorder, false);
        QTest::qWait(3000);
        recorder.stop();
    }
    const double recordedS = length.elapsed() / 1000.0;
    QVERIFY(saved.wait(30000));
    // The length it tells is the one it ran from the request, but for the pipeline's start
    // (which waited five seconds for a first picture before).
    const double toldS = saved.first().at(1).toLongLong() / 1000.0;
    QVERIFY2(std::abs(toldS - recordedS) <= 2.0,
             qPrintable(QStringLiteral("told %1 s, ran %2 s").arg(toldS).arg(recordedS)));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(1).toString()));
    const QString path = QDir(folder).filePath(QStringLiteral("class-7.webm"));
    QCOMPARE(saved.first().at(0).toString(), path);
    QVERIFY(!recorder.isBusy());
    // Only the finished file: the temporary one has taken its name.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList { QStringLiteral("class-7.webm") });

    const Probe file = probe(path);
    QCOMPARE(file.streams, (QStringList { QStringLiteral("audio"), QStringLiteral("video") }));
    QVERIFY2(std::abs(file.durationS - toldS) <= 1.0,
             qPrintable(QStringLiteral("the file lasts %1 s, the recording ran %2 s")
                            .arg(file.durationS)
                            .arg(toldS)));

    // A second recording of the same name keeps the first.
    QVERIFY(recorder.start(folder, QStringLiteral("class-7.webm"), kPictureSize, tone()));
    recorder.addPicture(QImage(kPictureSize, QImage::Format_ARGB32));
    recorder.stop();
    QVERIFY(saved.wait(30000));
    QCOMPARE(saved.last().at(0).toString(),
             QDir(folder).filePath(QStringLiteral("class-7-2.webm")));
    QVERIFY(QFile::exists(path));
}

void TestRtcClassRecorder::unwritableFolderKeepsNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("parentToCheck");

    // Under a plain file no folder can be made, whoever runs the test.
    QTest::newRow("under a file") << QStringLiteral("file/TarvinClass") << QStringLiteral("file");
    if (geteuid() != 0)
        QTest::newRow("read-only")
            << QStringLiteral("locked/TarvinClass") << QStringLiteral("locked");
}

void TestRtcClassRecorder::unwritableFolderKeepsNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, parentToCheck);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QFile file(root.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(root.mkpath(QStringLiteral("locked/TarvinClass")));
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("locked/TarvinClass")),
                                  QFile::ReadOwner | QFile::ExeOwner));

    RtcClassRecorder recorder(moduleEncoder());
    QSignalSpy failed(&recorder, &RtcClassRecorder::sigFailed);
    const QString where = root.filePath(folder);
    QVERIFY(!recorder.start(where, QStringLiteral("class-1.webm"), kPictureSize, tone()));
    QVERIFY(!recorder.isBusy());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(), where);
    QVERIFY(!failed.first().at(1).toString().isEmpty());
    // Stopping what never started says nothing more.
    recorder.stop();
    QVERIFY(recorder.waitFinished(0));
    QCOMPARE(failed.count(), 1);
    if (QFileInfo(root.filePath(parentToCheck)).isDir())
        QVERIFY(QDir(where).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QFile::setPermissions(root.filePath(QStringLiteral("locked/TarvinClass")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestRtcClassRecorder::namesAreTheClassAndTheStart()
{
    const QDateTime at(QDate(2026, 3, 4), QTime(9, 5, 7));
    QCOMPARE(RtcClassRecorder::fileNameFor(4711, at),
             QStringLiteral("class-4711-20260304-090507.webm"));
    QCOMPARE(RtcClassRecorder::temporaryNameFor(QStringLiteral("class-1.webm")),
             QStringLiteral(".class-1.webm.part"));
}

QTEST_MAIN(TestRtcClassRecorder)
#include "tst_rtcclassrecorder.moc"
