/*
 * Runs a GStreamer pipeline as a separate process that writes a clip into a temporary folder, then
 * returns the file's bytes. The folder goes when the function returns, so only the bytes remain.
 * *error is written on failure alone.
 */
#include "testclip.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

QByteArray makeTestClip(int seconds, QString *error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("gst-launch-1.0 is not installed");
        return QByteArray();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.avi"));
    constexpr int kFramesPerSecond = 5;
    QProcess gst;
    // No shell is involved, so every element and every "!" is an argument of its own. The frame
    // count sets the length: 3 seconds make 15 buffers.
    gst.start(
        tool,
        { QStringLiteral("-q"), QStringLiteral("videotestsrc"),
          QStringLiteral("num-buffers=%1").arg(seconds * kFramesPerSecond),
          QStringLiteral("pattern=smpte"), QStringLiteral("!"),
          QStringLiteral("video/x-raw,width=160,height=90,framerate=%1/1").arg(kFramesPerSecond),
          QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
          QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
          QStringLiteral("location=") + path });
    // Also fails when the tool cannot start or needs over 60 seconds.
    if (!gst.waitForFinished(60000) || gst.exitStatus() != QProcess::NormalExit
        || gst.exitCode() != 0) {
        *error = QStringLiteral("gst-launch-1.0 failed: ")
            + QString::fromLocal8Bit(gst.readAllStandardError());
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no clip written");
        return QByteArray();
    }
    return file.readAll();
}
