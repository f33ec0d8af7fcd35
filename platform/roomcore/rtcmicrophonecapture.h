#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAudioInput;
class QIODevice;
class RtcVoiceFeed;

// Records a microphone of the machine (Qt Multimedia) into the voice feed the connections
// send.  A microphone the machine does not have (the synthetic one, or one unplugged)
// leaves the feed to the synthetic voice.
class RtcMicrophoneCapture : public QObject
{
    Q_OBJECT
public:
    RtcMicrophoneCapture(std::shared_ptr<RtcVoiceFeed> feed, QObject *parent = nullptr);
    ~RtcMicrophoneCapture() override;

    // Records the microphone of that id from now on; false when the machine has none of
    // it (the synthetic voice is sent then).
    bool start(const QString &microphoneId);
    void stop();

private:
    void takeSamples();

    const std::shared_ptr<RtcVoiceFeed> m_feed;
    QAudioInput *m_input = nullptr;
    QString m_deviceId;
    QIODevice *m_device = nullptr;
    int m_channels = 1;
};
