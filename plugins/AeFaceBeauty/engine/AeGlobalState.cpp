/*
 * Holds the play clock and touch input behind two separate locks, and forwards spectrum requests
 * to the store it owns. A touch travels two ways: PushTouch overwrites the current touch, which
 * GetTouchPoints can read repeatedly, and appends an event that PopTouchEvent hands out once,
 * oldest first.
 */
#include "engine/AeGlobalState.h"

#include "engine/AeClock.h"
#include "engine/AeMutexLock.h"
#include "engine/AeFrequencyBands.h"
#include "engine/FrameBufferPool.h"

#include <algorithm>

namespace AE_TL {

AeGlobalState::AeGlobalState()
    : m_globalLock(AeMutexKind::Recursive, "Global")
    , m_touchLock(AeMutexKind::Recursive, "TouchMutex")
    , m_spectrum(new AeSpectrum)
    , m_framePool(new FrameBufferPool)
{ }

// Defined here, where the headers of both owned classes are included, because the unique_ptr
// members need complete types to delete them.
AeGlobalState::~AeGlobalState() = default;

void AeGlobalState::SetPlayState(int value)
{
    AeMutexLock guard(&m_globalLock);
    m_playState = value;
    // Setting the same state again also restarts the clock.
    m_playStartTime = getTickCountMs();
}

int AeGlobalState::GetPlayState()
{
    AeMutexLock guard(&m_globalLock);
    return m_playState;
}

int64_t AeGlobalState::GetPlayStartTime()
{
    AeMutexLock guard(&m_globalLock);
    return m_playStartTime;
}

void AeGlobalState::PushTouch(const AeTouchPoint *points, int count, int action, int mode)
{
    AeMutexLock guard(&m_touchLock);
    m_touchCount = count;
    m_touchAction = action;
    // The reported count is stored as given, but at most two points are copied. With count 3, the
    // count reads back as 3, two points are kept and one event is queued.
    const int kept = points == nullptr ? 0 : std::min(std::max(count, 0), 2);
    for (int i = 0; i < kept; ++i) {
        m_touchPoints[i] = points[i];
    }
    // A full queue drops the new event, not the oldest; the current touch above is still updated.
    if (static_cast<int>(m_touchQueue.size()) < kMaxQueuedTouches) {
        const AeTouchPoint first = kept > 0 ? points[0] : AeTouchPoint { 0.0f, 0.0f };
        m_touchQueue.push_back({ first.x, first.y, action, mode });
    }
}

void AeGlobalState::GetTouchPoints(AeTouchPoint outPoints[2], int &outCount, int &outAction)
{
    AeMutexLock guard(&m_touchLock);
    outCount = m_touchCount;
    outAction = m_touchAction;
    const int kept = std::min(std::max(m_touchCount, 0), 2);
    for (int i = 0; i < kept && outPoints != nullptr; ++i) {
        outPoints[i] = m_touchPoints[i];
    }
}

void AeGlobalState::PopTouchEvent(AeTouchPoint &outPoint, int &outCount, int &outAction,
                                  int &outMode)
{
    AeMutexLock guard(&m_touchLock);
    // Set outCount to 0 before the call to tell an empty queue from an event, which sets it to 1.
    if (m_touchQueue.empty()) {
        return;
    }
    const TouchEvent event = m_touchQueue.front();
    m_touchQueue.pop_front();
    outPoint = { event.x, event.y };
    outCount = 1;
    outAction = event.action;
    outMode = event.mode;
}

void AeGlobalState::SetTouchStrength(float a, float b)
{
    m_touchStrength[0] = a;
    m_touchStrength[1] = b;
}

void AeGlobalState::GetTouchStrength(float &a, float &b) const
{
    a = m_touchStrength[0];
    b = m_touchStrength[1];
}

bool AeGlobalState::GetSpectrumHistory(int version[2], uint8_t *levels, float *magnitudes,
                                       float playSeconds)
{
    return m_spectrum ? m_spectrum->GetHistory(version, levels, magnitudes, playSeconds) : false;
}

void AeGlobalState::GetSpectrumBands(float *bands, const float *magnitudes, int bandCount,
                                     float lowHz, float highHz)
{
    if (!m_spectrum) {
        return;
    }
    // Works on the magnitudes passed in, typically one frame from GetSpectrumHistory, and does not
    // read the store.
    spectrumBands(bands, magnitudes, bandCount, lowHz, highHz);
}

void AeGlobalState::ClearSpectrum()
{
    if (m_spectrum) {
        m_spectrum->Clear();
    }
}

} // namespace AE_TL
