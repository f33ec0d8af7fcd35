#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ClassroomRecordTipToast;
class QWidget;

// The teacher's local recording of the class: started at once when the class was already
// recorded here or has begun, otherwise at the class start, announced by a notice and a
// 15-second countdown.  Recording starts once and, once the class ends, never again.
class RecordSchedule : public QObject
{
    Q_OBJECT
    // Scales the delays of the session and of this schedule in the tests.
    friend class ClassroomManagerTesting;

public:
    explicit RecordSchedule(QObject *parent = nullptr);

    // The notice strip and the window whose "board" it is placed over.
    void setToast(ClassroomRecordTipToast *toast);
    void setClassWindow(QWidget *window);

    void plan();
    void startRecord();
    // Stops a running recording (once), cancels what is planned and refuses later starts.
    void endClass();
    bool isRecording() const { return m_recording; }

    void hideTip();
    void showTip(bool show);
    void showCountdown(bool show);

    // Back to the state after construction.
    void reset();

    // How long the end of the class waits for the recording's file to be finished.
    static constexpr int kFileWaitMs = 8000;

signals:
    // Every request to start, also while recording.
    void sigRecord();

private:
    // The engine's word on the recording's file, told to the teacher.
    void followRecordingFile();
    void onRecordingSaved(const QString &path, qint64 lengthMs);
    void onRecordingFailed(const QString &folder, const QString &reason);
    // Until the stopped recording's file is whole or has failed (at most kFileWaitMs): its
    // notice is then up before the class's windows close, and the process does not end
    // before it.
    void waitForRecordingFile();
    QString classKey() const;
    void placeToast();
    int scaled(qint64 ms) const;

    QPointer<ClassroomRecordTipToast> m_toast;
    QPointer<QWidget> m_window;
    QObject *m_timers = nullptr; // context of the planned steps; replaced to cancel them
    double m_timerScale = 1.0; // scale of every delay: 1 in the program
    bool m_recording = false;
    bool m_ended = false;
};
