#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QAudioInput;
class QIODevice;

// The engine's microphone test: the level of the chosen microphone, measured every
// kIntervalMs.  A microphone of the machine (Qt Multimedia) is recorded; the synthetic
// microphone hears the engine's synthetic voice.
class ROOMCORE_EXPORT RtcMicrophoneTest : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 100;

    explicit RtcMicrophoneTest(QObject *parent = nullptr);
    ~RtcMicrophoneTest() override;

    void start(const QString &microphoneId);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // true when the machine has an input device of that id.
    static bool isSystemMicrophone(const QString &microphoneId);

signals:
    // 0 (silence) to 10, once per interval while the test runs.
    void sigLevel(int level);

private:
    void measure();

    QTimer m_timer;
    QAudioInput *m_input = nullptr;
    QIODevice *m_inputDevice = nullptr;
    qint64 m_voiceIndex = 0;
    bool m_system = false;
};
