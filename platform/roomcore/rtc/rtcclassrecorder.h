#pragma once

#include "roomcore/roomcore_global.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class RtcRecorderBackend;

// One class recording written to a file.  While it runs, the pictures handed over and the
// sound taken every 20 ms from its sound source go to the encoder (RtcRecorderBackend), all
// timed by one clock from the start; the encoding runs on the encoder's threads and the
// sound and the end on a thread of the recorder's own, never on the caller's.  The file is
// written under a hidden temporary name beside its own and takes its name only once it is
// whole; a recording that fails (the folder cannot be written, the disk fills up, the
// encoder gives up) leaves no file behind, and what a recording ended by force left half
// written goes when the next one starts.
class ROOMCORE_EXPORT RtcClassRecorder : public QObject
{
    Q_OBJECT
public:
    // count samples of 16-bit mono sound at kRtcTestSampleRateHz, the next ones; called
    // from the recorder's thread.
    using SoundSource = std::function<void(qint16 *out, int count)>;
    // The encoder for the file at path.
    using BackendMaker
        = std::function<std::unique_ptr<RtcRecorderBackend>(const QString &path, QSize size)>;

    static constexpr int kSoundBlockMs = 20;

    // The folder the recordings go to: "TarvinClass" in the user's videos folder.
    static QString defaultFolder();
    // "class-<live id>-<yyyyMMdd-HHmmss>.webm".
    static QString fileNameFor(qint64 liveId, const QDateTime &startedAt);
    // The hidden name a file is written under until it is whole.
    static QString temporaryNameFor(const QString &fileName);

    explicit RtcClassRecorder(BackendMaker makeBackend, QObject *parent = nullptr);
    ~RtcClassRecorder() override;

    // Starts writing folder/fileName (made when missing).  False, after sigFailed, when the
    // folder cannot be written or the encoder cannot start; a recording that runs is left
    // alone (false too).
    bool start(const QString &folder, const QString &fileName, QSize pictureSize,
               SoundSource sound);
    // A picture shown from now on; any thread.  Nothing happens outside a recording.
    void addPicture(const QImage &picture);
    // Ends the recording; the file is finished on the recorder's thread, then sigSaved or
    // sigFailed.  Nothing happens outside a recording.
    void stop();
    // Between start and the end of its file.
    bool isBusy() const { return m_busy; }
    // Waits until a stopped (or failed) recording's file is finished, at most timeoutMs;
    // whether it is.  For the end of the process, which must not cut a file short.
    bool waitFinished(int timeoutMs);

signals:
    // The file is whole, under its own name; the recording ran lengthMs.
    void sigSaved(const QString &path, qint64 lengthMs);
    // Nothing was kept: the folder and why.
    void sigFailed(const QString &folder, const QString &reason);

private:
    void run();
    void finishFile(qint64 lengthMs);
    void fail(const QString &reason);
    qint64 elapsedNs() const;

    const BackendMaker m_makeBackend;
    std::unique_ptr<RtcRecorderBackend> m_backend;
    SoundSource m_sound;
    QString m_folder;
    QString m_path;
    QString m_temporaryPath;
    std::chrono::steady_clock::time_point m_startedAt;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    bool m_accepting = false; // guarded by m_mutex: pictures go to the encoder
    bool m_finished = true; // guarded by m_mutex: the file of the last start is finished
    std::atomic<bool> m_busy { false };
};
