#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAudioInput;
class QIODevice;
class RtcVoiceFeed;
class RtcVoiceRoad;

// Records a microphone of the machine (Qt Multimedia) into the voice feed the connections
// send, and into the voice road (howling detection) where there is one.  A microphone the machine
// does not have (the synthetic one, or one unplugged) leaves the feed to the synthetic voice.
class RtcMicrophoneCapture : public QObject
{
    Q_OBJECT
public:
    RtcMicrophoneCapture(std::shared_ptr<RtcVoiceFeed> feed,
                         std::shared_ptr<RtcVoiceRoad> road = nullptr, QObject *parent = nullptr);
    ~RtcMicrophoneCapture() override;

    // Records the microphone of that id from now on; false when the machine has none of
    // it (the synthetic voice is sent then).
    bool start(const QString &microphoneId);
    void stop();

private:
    void takeSamples();

    const std::shared_ptr<RtcVoiceFeed> m_feed;
    const std::shared_ptr<RtcVoiceRoad> m_road;
    QAudioInput *m_input = nullptr;
    QString m_deviceId;
    QIODevice *m_device = nullptr;
    int m_channels = 1;
};
