/*
 * Answers each read of the audio output with freshly mixed voices, so the data flows only when the
 * device pulls. Without a road the playout's mono mix is copied to every channel; with one, stereo
 * frames are taken and spread over the device's channels.
 */
#include "rtcspeakerfeed.h"

#include "rtcvoiceplayout.h"
#include "rtcvoiceroad.h"

#include <vector>

RtcSpeakerFeed::RtcSpeakerFeed(std::shared_ptr<RtcVoicePlayout> playout,
                               std::shared_ptr<RtcVoiceRoad> road, int channels)
    : m_playout(std::move(playout))
    , m_road(std::move(road))
    , m_channels(qMax(1, channels))
{
    // Unbuffered: the speaker's ask, not a read-ahead of the device's own, is what is taken.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 RtcSpeakerFeed::readData(char *data, qint64 maxSize)
{
    // Two bytes a sample: 4096 bytes on two channels are 1024 frames. Bytes too few for a whole
    // frame are left unfilled and not counted in the result.
    const int frames = int(maxSize / 2 / m_channels);
    if (frames <= 0)
        return 0;
    auto *out = reinterpret_cast<qint16 *>(data);
    if (!m_road) {
        std::vector<qint16> voice(static_cast<size_t>(frames));
        m_playout->mix(voice.data(), frames);
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < m_channels; ++c)
                out[i * m_channels + c] = voice[size_t(i)];
        }
        return qint64(frames) * 2 * m_channels;
    }
    std::vector<qint16> stereo(static_cast<size_t>(2 * frames));
    m_road->takeStereo(stereo.data(), frames);
    for (int i = 0; i < frames; ++i) {
        const qint16 left = stereo[size_t(2 * i)];
        const qint16 right = stereo[size_t(2 * i + 1)];
        // Summed as int, since 30000 + 20000 leaves the 16-bit range while their mean, 25000,
        // fits.
        const qint16 mean = qint16((int(left) + int(right)) / 2);
        for (int c = 0; c < m_channels; ++c)
            out[i * m_channels + c] = m_channels == 1 ? mean
                : c == 0                              ? left
                : c == 1                              ? right
                                                      : mean;
    }
    return qint64(frames) * 2 * m_channels;
}
