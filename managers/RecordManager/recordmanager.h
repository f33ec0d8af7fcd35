#pragma once

#include <QObject>

// Stands in for the local recorder until its own issue: it records nothing and only
// reports each request.
class RecordManager : public QObject
{
    Q_OBJECT
public:
    // What the teacher's local recording composes.
    enum RecordSource { Board = 0, PushWeb = 1, ScreenShare = 2, Mirroring = 3 };
    Q_ENUM(RecordSource)

    static RecordManager *instance();

    void startLocalRecord();
    void stopRecord();
    void setRecordSource(RecordSource source);
    RecordSource recordSource() const { return m_source; }
    // Between startLocalRecord and stopRecord.
    bool isRecording() const { return m_recording; }

signals:
    // One per call of startLocalRecord and stopRecord.
    void sigStartRequested();
    void sigStopRequested();

private:
    RecordManager() = default;

    RecordSource m_source = Board;
    bool m_recording = false;
};
