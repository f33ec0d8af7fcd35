#pragma once

#include <QObject>

#include <functional>

// The class recording as the windows of the class see it.  The session runs the
// recording; start-up makes one of these, connects it to the session and hands it to
// whoever offers a record button or needs to know whether the class is recorded.
class ClassRecording : public QObject
{
    Q_OBJECT
public:
    explicit ClassRecording(QObject *parent = nullptr);

    // Answers whether the recording has started; without it the class counts as not
    // recorded.
    void setStartedQuery(std::function<bool()> isStarted);
    bool isStarted() const;

    // Asks the session to start the recording.
    void requestStart();

signals:
    // To the session: start the recording.
    void sigStartRequested();
    // From the session: the recording was asked to start (a record button has done its
    // part).
    void sigRecord();

private:
    std::function<bool()> m_isStarted;
};
