// Input shared by every timeline of one tree: the play clock, the user's touches with
// their event queue, the audio spectrum and the render-target pool.
#pragma once

#include "engine/AeMutex.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace AE_TL {

class AeSpectrum;
class FrameBufferPool;

struct TouchEvent
{
    float x;
    float y;
    int action;
    int mode;
};
static_assert(sizeof(TouchEvent) == 16, "TouchEvent is four 4-byte fields");

struct AeTouchPoint
{
    float x;
    float y;
};

class AeGlobalState
{
public:
    static constexpr int kMaxQueuedTouches = 50;

    AeGlobalState();
    ~AeGlobalState();
    AeGlobalState(const AeGlobalState &) = delete;
    AeGlobalState &operator=(const AeGlobalState &) = delete;

    // Records the play state and restarts the play clock.
    void SetPlayState(int value);
    int GetPlayState();
    int64_t GetPlayStartTime();

    // Keeps the first two points as the current touch and queues one event at the first
    // point (dropped when 50 are pending).
    void PushTouch(const AeTouchPoint *points, int count, int action, int mode);
    // Writes the count, the action and that many current points (at most two).
    void GetTouchPoints(AeTouchPoint outPoints[2], int &outCount, int &outAction);
    // Takes the oldest queued event; writes nothing when none is queued.
    void PopTouchEvent(AeTouchPoint &outPoint, int &outCount, int &outAction, int &outMode);
    void SetTouchStrength(float a, float b);
    void GetTouchStrength(float &a, float &b) const;

    bool GetSpectrumHistory(int version[2], uint8_t *levels, float *magnitudes, float playSeconds);
    void GetSpectrumBands(float *bands, const float *magnitudes, int bandCount, float lowHz,
                          float highHz);
    void ClearSpectrum();

    FrameBufferPool *GetFramePool() { return m_framePool.get(); }

private:
    int64_t m_playStartTime = 0;
    int m_playState = 0;
    AeMutex m_globalLock;
    AeTouchPoint m_touchPoints[2] = { { 0.0f, 0.0f }, { 0.0f, 0.0f } };
    std::deque<TouchEvent> m_touchQueue;
    int m_touchCount = 0;
    int m_touchAction = 0;
    float m_touchStrength[2] = { 150.0f, 0.4f };
    AeMutex m_touchLock;
    std::unique_ptr<AeSpectrum> m_spectrum;
    std::unique_ptr<FrameBufferPool> m_framePool;
};

} // namespace AE_TL
