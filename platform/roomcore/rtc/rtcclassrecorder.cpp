/*
 * Records a class into a hidden temporary file and gives it its final name once the encoder has
 * finished well. start() prepares the folder and the encoder and launches a thread; addPicture()
 * passes pictures from its caller, while run() fetches sound in step with the steady clock. stop()
 * merely asks for the end: the thread then closes the file and queues sigSaved or sigFailed to the
 * object's own thread. m_mutex guards the flags that pass between them, and m_startedAt is the
 * zero of all times.
 */
#include "rtcclassrecorder.h"

#include "rtcaudiolevel.h"
#include "rtcrecorderbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <QDebug>

#include <utility>
#include <vector>

namespace {

// 16 samples for each millisecond of a block.
constexpr int kSoundBlockSamples = kRtcTestSampleRateHz * RtcClassRecorder::kSoundBlockMs / 1000;

// Gives the reason as text for the user, or an empty string when the folder can be used; a missing
// folder is made, parents included.
QString folderProblem(const QString &folder)
{
    if (folder.isEmpty())
        return QCoreApplication::translate("RtcClassRecorder", "no folder for recordings is known");
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate("RtcClassRecorder", "the folder cannot be made");
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return QCoreApplication::translate("RtcClassRecorder", "the folder cannot be written");
    return QString();
}

// The name for the file: its own, or with a number when a file of that name is there.
QString freeName(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!dir.exists(fileName))
        return dir.filePath(fileName);
    const QFileInfo info(fileName);
    for (int n = 2;; ++n) {
        // If "a.webm" is taken, "a-2.webm" is tried, then "a-3.webm", until a name is free.
        const QString candidate
            = QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
        if (!dir.exists(candidate))
            return dir.filePath(candidate);
    }
}

// What a recording ended by force (the program killed, the machine off) left half written.
// One program of the teacher's role runs at a time, so no other recording is writing here.
void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList pattern { RtcClassRecorder::temporaryNameFor(QStringLiteral("*")) };
    // The leading dot makes these files hidden on Unix, so they are listed only with QDir::Hidden.
    for (const QString &name : dir.entryList(pattern, QDir::Files | QDir::Hidden)) {
        qInfo().noquote() << "[Recording] removing the unfinished" << dir.filePath(name);
        QFile::remove(dir.filePath(name));
    }
}

} // namespace

QString RtcClassRecorder::defaultFolder()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return videos.isEmpty() ? QString() : QDir(videos).filePath(QStringLiteral("TarvinClass"));
}

QString RtcClassRecorder::fileNameFor(qint64 liveId, const QDateTime &startedAt)
{
    return QStringLiteral("class-%1-%2.webm")
        .arg(liveId)
        .arg(startedAt.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString RtcClassRecorder::temporaryNameFor(const QString &fileName)
{
    // "a.webm" becomes ".a.webm.part". removeLeftovers() passes "*" through here to get its
    // pattern, so a change of this form keeps the two in step.
    return QStringLiteral(".%1.part").arg(fileName);
}

RtcClassRecorder::RtcClassRecorder(BackendMaker makeBackend, QObject *parent)
    : QObject(parent)
    , m_makeBackend(std::move(makeBackend))
{ }

RtcClassRecorder::~RtcClassRecorder()
{
    // Waits without a limit until the file is closed. Signals still queued for this object are not
    // delivered after it.
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool RtcClassRecorder::start(const QString &folder, const QString &fileName, QSize pictureSize,
                             SoundSource sound)
{
    if (m_busy) {
        // No sigFailed here: the recording under way goes on.
        qWarning() << "[Recording] already recording";
        return false;
    }
    // A finished thread stays joinable, and assigning to a joinable std::thread ends the program.
    // m_busy is cleared shortly before the thread returns, so this may wait for its last steps.
    if (m_thread.joinable())
        m_thread.join();
    // Set before the checks because fail() reports it. Failures in start() emit sigFailed before
    // the call returns.
    m_folder = folder;
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty()) {
        fail(problem);
        return false;
    }
    removeLeftovers(folder);
    m_path = freeName(folder, fileName);
    // Built from the name freeName() chose, in the same folder, so the final step is a plain
    // rename.
    m_temporaryPath = QDir(folder).filePath(temporaryNameFor(QFileInfo(m_path).fileName()));
    m_backend = m_makeBackend ? m_makeBackend(m_temporaryPath, pictureSize) : nullptr;
    QString why;
    if (!m_backend)
        why = QCoreApplication::translate("RtcClassRecorder", "the encoder is not available");
    else if (!m_backend->start(&why)) {
        m_backend.reset();
    }
    if (!m_backend) {
        // The encoder may have begun the file before it failed; by now the backend is gone in
        // either case.
        QFile::remove(m_temporaryPath);
        fail(why);
        return false;
    }
    qInfo().noquote() << "[Recording] writing" << m_path;
    m_sound = std::move(sound);
    m_startedAt = std::chrono::steady_clock::now();
    {
        // The flags still hold the last recording's end and must be reset before the new thread
        // reads them.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopRequested = false;
        m_accepting = true;
        m_finished = false;
    }
    m_busy = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

qint64 RtcClassRecorder::elapsedNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now()
                                                                - m_startedAt)
        .count();
}

void RtcClassRecorder::addPicture(const QImage &picture)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // finishFile() clears this flag under the same mutex before it ends the backend, so the
    // backend exists for the whole push. Pictures that come before start() or after the end are
    // ignored.
    if (m_accepting)
        m_backend->pushPicture(picture, elapsedNs());
}

void RtcClassRecorder::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // With nothing being recorded, or the file already being closed, there is nothing to ask
        // for.
        if (!m_accepting)
            return;
        m_stopRequested = true;
    }
    m_wake.notify_all();
}

// The recorder's thread: the sound as the time passes, until the end is asked for or the
// encoder fails, then the file.
void RtcClassRecorder::run()
{
    qint64 soundSent = 0;
    qint64 lengthNs = 0;
    std::vector<qint16> block;
    auto next = m_startedAt;
    for (;;) {
        // Counted from the start and not from the last wake-up, so small delays do not add up; a
        // deadline already past returns at once.
        next += std::chrono::milliseconds(kSoundBlockMs);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stopRequested; })) {
                // Taken before the encoder closes the file, so that time is not counted in the
                // length.
                lengthNs = elapsedNs();
                break;
            }
        }
        // Everything due by now, in blocks: a late wake-up catches up instead of drifting.
        const qint64 due = elapsedNs() * kRtcTestSampleRateHz / 1000000000LL;
        while (soundSent + kSoundBlockSamples <= due) {
            // Cleared for each block: without a sound source, silence goes out and the sound still
            // covers the time.
            block.assign(size_t(kSoundBlockSamples), 0);
            if (m_sound)
                m_sound(block.data(), kSoundBlockSamples);
            // The time comes from the samples sent, not from the clock: after 8000 samples it is
            // 500 ms, so blocks sent late in a row still follow each other exactly.
            m_backend->pushSound(block.data(), kSoundBlockSamples,
                                 soundSent * 1000000000LL / kRtcTestSampleRateHz);
            soundSent += kSoundBlockSamples;
        }
        if (m_backend->hasFailed(nullptr))
            break;
    }
    finishFile(lengthNs / 1000000);
}

void RtcClassRecorder::finishFile(qint64 lengthMs)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_accepting = false;
    }
    QString why;
    bool whole = m_backend->finish(&why);
    // The backend goes before its file is renamed or removed.
    m_backend.reset();
    // QFile::rename does not replace an existing file, so a name taken since start() counts as a
    // failure.
    if (whole && !QFile::rename(m_temporaryPath, m_path)) {
        whole = false;
        why = QCoreApplication::translate("RtcClassRecorder",
                                          "the finished file cannot take its name");
    }
    if (whole)
        qInfo().noquote() << "[Recording] saved" << m_path << lengthMs << "ms";
    else
        QFile::remove(m_temporaryPath);
    // Copied for the queued call: a new start() may have changed m_path by the time it runs.
    const QString path = m_path;
    // Free before the word goes out: whoever hears it finds the recorder free.  Finished
    // after: whoever waits for the end finds the word waiting (finishRecordingFile).
    m_busy = false;
    if (whole)
        QMetaObject::invokeMethod(
            this, [this, path, lengthMs] { emit sigSaved(path, lengthMs); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            this, [this, why] { fail(why); }, Qt::QueuedConnection);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
}

void RtcClassRecorder::fail(const QString &reason)
{
    qWarning().noquote() << "[Recording] nothing kept in" << m_folder << ":" << reason;
    emit sigFailed(m_folder, reason);
}

// False when the time runs out first. True means that the file is closed or given up, not that the
// signal has been delivered: that still needs the event loop of this object's thread.
bool RtcClassRecorder::waitFinished(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_finished; });
}
