#include "rtcrecordingsound.h"

#include "rtcvoicefeed.h"
#include "rtcvoiceplayout.h"

#include <algorithm>
#include <vector>

RtcRecordingSound::RtcRecordingSound(std::shared_ptr<RtcVoiceFeed> voice)
    : m_voice(std::move(voice))
    , m_voices(std::make_shared<RtcVoicePlayout>())
{
    m_voices->setOpen(true);
}

void RtcRecordingSound::read(qint16 *out, int count)
{
    if (count <= 0)
        return;
    std::vector<qint16> own(size_t(count), 0);
    // Read even while muted, so that the voice goes on from now when it comes back.
    m_voice->read(m_reader, own.data(), count);
    m_voices->mix(out, count);
    if (m_muted)
        return;
    for (int i = 0; i < count; ++i)
        out[i] = qint16(std::clamp(int(out[i]) + int(own[size_t(i)]), -32768, 32767));
}
