// One particle emitter: a fixed ring of slots that a worker thread ("Particle Update")
// fills at the emitter's rate and steps, while the GL thread reads the live particles to
// draw them.  The emitter's lock guards the slots and both matrices; each side holds it
// for its whole pass.
#pragma once

#include "effects/AeParticleConfig.h"
#include "engine/AeMatrix.h"
#include "engine/AeMsgThread.h"
#include "engine/AeMutex.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace AE_TL {

struct AeParticleSlot
{
    int picture = -1; // index into the sheet
    int life = 0; // remaining ms; 0 or less: the slot is free
    int pictureTime = 0; // ms shown of the current picture
    float startSize = 0.0f;
    float endSize = 0.0f;
    float size = 0.0f;
    float rotateSpeed = 0.0f; // degrees per ms
    float angle = 0.0f; // degrees
    AeMatrix4 model;
    float position[3] = { 0, 0, 0 };
    float baseColour[4] = { 0, 0, 0, 0 };
    float colour[4] = { 0, 0, 0, 0 };
    float speed[3] = { 0, 0, 0 };
    float acceleration[3] = { 0, 0, 0 };
};

// How a particle's pictures advance: taken from the sheet the emitter draws.
struct AeParticleSheetLayout
{
    int columns = 1;
    int rows = 1;
    int pictures = 1;
    float pictureDuration = 40.0f;
    int sequenceMode = 0;
};

class AeParticle
{
public:
    // An emitter holds at most this many slots (about 2.7 MB); a configuration that needs
    // more is refused before anything is allocated.
    static constexpr int64_t kMaxSlots = 16384;
    // Longest step: a stalled render never spawns more than this much at once.
    static constexpr int64_t kMaxStepMs = 100;
    static constexpr int32_t kStepMessage = 4;

    // The slot count ceil((lifetime + 100) x rate): room for a full lifetime plus one
    // longest step at the full rate.  0 for a rate of 0 or below; -1 when the count is
    // above kMaxSlots or not a number.
    static int64_t SlotCountFor(const AeParticleEmitterConfig &config);

    // Allocates the slots (the caller checked SlotCountFor); the clock starts now.
    explicit AeParticle(const AeParticleEmitterConfig &config);
    // Stops and joins the worker before the slots go.
    ~AeParticle();
    AeParticle(const AeParticle &) = delete;
    AeParticle &operator=(const AeParticle &) = delete;

    // Starts the worker; an emitter without slots has nothing to step and starts none.
    void Start();
    bool IsRunning() const { return m_worker.IsStarted(); }
    // Asks the worker for one step; a step still queued is replaced.
    void RequestStep();
    // One simulation step over the time since the previous one (at most 100 ms): what the
    // worker does for each request.
    void Step();

    void SetEmitting(bool emitting);
    void SetModelMatrix(const AeMatrix4 &model);
    void SetSheetLayout(const AeParticleSheetLayout &layout);
    AeParticleSheetLayout SheetLayout();

    const AeParticleEmitterConfig &Config() const { return m_config; }
    int SlotCount() const { return static_cast<int>(m_slots.size()); }

    // Under the lock: stores the view matrix (billboards turn with it) and hands every
    // live particle to visit, oldest first.
    void VisitLive(const AeMatrix4 &view, const std::function<void(const AeParticleSlot &)> &visit);

private:
    static void HandleMessage(void *self, int reserved, AeThreadMsgPtr message);
    void Spawn(AeParticleSlot &slot);
    void Advance(AeParticleSlot &slot, int dt);
    void UpdateModel(AeParticleSlot &slot);

    const AeParticleEmitterConfig m_config;
    bool m_colourVaries = false;
    bool m_positionVaries = false;
    bool m_speedVaries = false;
    bool m_accelerationVaries = false;
    AeParticleSheetLayout m_layout;
    std::vector<AeParticleSlot> m_slots;
    int m_ringStart = 0;
    float m_credit = 0.0f;
    int64_t m_lastUpdate = 0;
    bool m_emitting = true;
    AeMatrix4 m_model;
    AeMatrix4 m_view;
    AeMutex m_lock;
    AeMsgThread m_worker;
};

} // namespace AE_TL
