#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QIODevice;
class RtcVoicePlayout;
class RtcVoiceRoad;

// Plays the members' voices (the playout's mix, or, with a voice road, the voices it placed
// around the listener in stereo: RtcSpeakerFeed) on a speaker of the machine (Qt
// Multimedia).  On a speaker the machine does not have (the synthetic one) nothing plays
// and the playout stays closed, so nothing waits for it.
class RtcSpeakerOutput : public QObject
{
    Q_OBJECT
public:
    RtcSpeakerOutput(std::shared_ptr<RtcVoicePlayout> playout, QObject *parent = nullptr);
    ~RtcSpeakerOutput() override;

    // Plays on the speaker of that id from now on; false when the machine has none of it.
    bool start(const QString &speakerId);
    void stop();
    // The road that places the voices in stereo (spatial audio); null: the mono mix.  A
    // speaker playing starts again with it.
    void placeVoices(std::shared_ptr<RtcVoiceRoad> road);

private:
    const std::shared_ptr<RtcVoicePlayout> m_playout;
    std::shared_ptr<RtcVoiceRoad> m_road;
    QAudioOutput *m_output = nullptr;
    QString m_deviceId;
    QIODevice *m_source = nullptr;
};
