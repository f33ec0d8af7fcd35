/*
 * Simulates one emitter's particles in a fixed ring of slots. Step ages the live run that begins
 * at m_ringStart, turns elapsed time into birth credit and fills free slots through Spawn; Advance
 * and Spawn both end in UpdateModel, so a slot's matrix matches its state before the lock is
 * released. VisitLive walks the same ring for drawing. Both walks need the live slots to be
 * contiguous from m_ringStart, which holds because an emitter's particles share one lifetime and
 * so die in birth order.
 */
#include "effects/AeParticle.h"

#include "engine/AeClock.h"
#include "engine/AeMutexLock.h"
#include "engine/AeUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AE_TL {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// 0.00 to 1.00 in steps of 0.01.
float randomPercent()
{
    // Modulo 101 makes both ends reachable, so code that scales the result to an index has to
    // handle exactly 1.0.
    return static_cast<float>(std::rand() % 101) * 0.01f;
}

float lerp(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

void randomBetween(float *out, const float *low, const float *high, int count)
{
    for (int i = 0; i < count; ++i) {
        out[i] = lerp(low[i], high[i], randomPercent());
    }
}

void drawRange(float *out, const float *low, const float *high, int count, bool varies)
{
    if (varies) {
        randomBetween(out, low, high, count);
    } else {
        // With equal bounds the value is copied exactly, with no interpolation rounding and no use
        // of std::rand.
        std::copy(low, low + count, out);
    }
}

bool differs(const float *a, const float *b, int count)
{
    return !std::equal(a, a + count, b);
}

} // namespace

int64_t AeParticle::SlotCountFor(const AeParticleEmitterConfig &config)
{
    // In float, as the file's numbers are: 0.1 per ms over 1000 ms gives 110, not 111.
    const float count = std::ceil((config.lifetime + 100.0f) * config.rate);
    // The range is tested while the count is still a float, because converting an infinite or
    // oversized float to an integer is undefined.
    if (std::isnan(count) || count > static_cast<float>(kMaxSlots)) {
        return -1;
    }
    return count > 0.0f ? static_cast<int64_t>(count) : 0;
}

AeParticle::AeParticle(const AeParticleEmitterConfig &config)
    : m_config(config)
    , m_colourVaries(differs(config.minColour, config.maxColour, 4))
    , m_positionVaries(differs(config.minPosition, config.maxPosition, 3))
    , m_speedVaries(differs(config.minSpeed, config.maxSpeed, 3))
    , m_accelerationVaries(differs(config.minAcceleration, config.maxAcceleration, 3))
    , m_lastUpdate(getTickCountMs())
    , m_emitting(!config.touchDriven)
    , m_lock(AeMutexKind::Recursive, "AeAsset")
    , m_worker(1)
{
    // A refused configuration (-1) becomes zero slots here; Start, Step and VisitLive all accept
    // an empty ring.
    const int64_t count = std::max<int64_t>(0, std::min(SlotCountFor(config), kMaxSlots));
    AeParticleSlot free;
    matrixSetIdentity(free.model);
    m_slots.assign(static_cast<size_t>(count), free);
    matrixSetIdentity(m_model);
    matrixSetIdentity(m_view);
}

AeParticle::~AeParticle()
{
    m_worker.Stop();
}

void AeParticle::Start()
{
    if (!m_slots.empty()) {
        m_worker.Start("Particle Update", this, &AeParticle::HandleMessage, nullptr, nullptr, 0);
    }
}

void AeParticle::RequestStep()
{
    auto message = std::make_shared<Thread_Msg>();
    message->type = kStepMessage;
    m_worker.PostMsg(std::move(message));
}

void AeParticle::HandleMessage(void *self, int, AeThreadMsgPtr message)
{
    if (message && message->type == kStepMessage) {
        static_cast<AeParticle *>(self)->Step();
    }
}

void AeParticle::SetEmitting(bool emitting)
{
    AeMutexLock guard(&m_lock);
    // Only the growth of the credit stops; particles already alive go on ageing until their life
    // runs out.
    m_emitting = emitting;
}

void AeParticle::SetModelMatrix(const AeMatrix4 &model)
{
    AeMutexLock guard(&m_lock);
    // Read only at birth, in Spawn, so a new matrix leaves particles already in flight on their
    // path.
    m_model = model;
}

void AeParticle::SetSheetLayout(const AeParticleSheetLayout &layout)
{
    AeMutexLock guard(&m_lock);
    m_layout = layout;
    // The floors of 1 keep the drawing code from dividing by zero columns or rows, and keep
    // Spawn's last index, pictures - 1, from going negative.
    m_layout.columns = std::max(1, m_layout.columns);
    m_layout.rows = std::max(1, m_layout.rows);
    m_layout.pictures = std::max(1, m_layout.pictures);
}

AeParticleSheetLayout AeParticle::SheetLayout()
{
    AeMutexLock guard(&m_lock);
    return m_layout;
}

void AeParticle::Step()
{
    AeMutexLock guard(&m_lock);
    const int64_t now = getTickCountMs();
    const int dt = static_cast<int>(std::max<int64_t>(0, std::min(now - m_lastUpdate, kMaxStepMs)));
    // The clock moves on by the full gap even when dt was capped: after a 500 ms stall the step
    // covers 100 ms and the other 400 are dropped.
    m_lastUpdate = now;
    const int count = static_cast<int>(m_slots.size());
    if (count == 0) {
        return;
    }
    if (m_emitting) {
        // The fraction carries over between steps: at 0.1 per ms, a 16 ms step gives 1.6, so one
        // birth and 0.6 left; the next reaches 2.2 and gives two.
        m_credit += static_cast<float>(dt) * m_config.rate;
    }
    int firstLive = -1;
    int firstBorn = -1;
    bool liveRun = true;
    for (int k = 0; k < count; ++k) {
        const int index = (m_ringStart + k) % count;
        AeParticleSlot &slot = m_slots[static_cast<size_t>(index)];
        // A particle that dies here does not give its slot to a newborn in the same step: births
        // begin only after the live run ends, and the loop visits each slot once.
        if (liveRun && slot.life > 0) {
            slot.life -= dt;
            if (slot.life >= 1) {
                Advance(slot, dt);
                if (firstLive < 0) {
                    firstLive = index;
                }
            }
            continue;
        }
        liveRun = false;
        if (m_credit < 1.0f) {
            break;
        }
        Spawn(slot);
        m_credit -= 1.0f;
        if (firstBorn < 0) {
            firstBorn = index;
        }
    }
    // The oldest live particle leads the ring.  When every older one died in this step,
    // the ring starts at the first newborn: starting anywhere else would leave it behind
    // a free slot, never stepped nor drawn.
    const int start = firstLive >= 0 ? firstLive : (firstBorn >= 0 ? firstBorn : 0);
    m_ringStart = start % count;
}

void AeParticle::Spawn(AeParticleSlot &slot)
{
    const AeParticleEmitterConfig &c = m_config;
    slot.life = static_cast<int>(std::max(0.0f, std::min(c.lifetime, 2.0e9f)));
    slot.pictureTime = 0;
    // A draw of 1.00 would index one past the end: with 4 pictures, 0.99 gives 3, but 1.00 gives 4
    // and is held to 3.
    slot.picture
        = std::min(static_cast<int>(randomPercent() * static_cast<float>(m_layout.pictures)),
                   m_layout.pictures - 1);
    drawRange(slot.baseColour, c.minColour, c.maxColour, 4, m_colourVaries);

    float *p = slot.position;
    float *v = slot.speed;
    drawRange(p, c.minPosition, c.maxPosition, 3, m_positionVaries);
    if (c.shape == 1) {
        p[0] += c.radius * (2.0f * randomPercent() - 1.0f);
        for (int i = 0; i < 3; ++i) {
            p[i] += c.centre[i];
        }
        drawRange(v, c.minSpeed, c.maxSpeed, 3, m_speedVaries);
    } else if (c.shape == 2) {
        const float t = kTwoPi * randomPercent();
        const float s = std::sin(t);
        const float co = std::cos(t);
        // The point on the circle replaces the drawn x and y; only z keeps its drawn range.
        p[0] = c.radius * s + c.centre[0];
        p[1] = c.radius * co + c.centre[1];
        p[2] += c.centre[2];
        drawRange(v, c.minSpeed, c.maxSpeed, 3, m_speedVaries);
        // The drawn speed is turned with the angle, so its x points outward and its y along the
        // circle. At t = 0 the particle sits at the centre plus radius in y, and speed (1, 0)
        // becomes (0, 1). Both inputs are saved first because v[0] is overwritten before v[1] is
        // computed.
        const float vx = v[0];
        const float vy = v[1];
        v[0] = vx * s - vy * co;
        v[1] = vy * s + vx * co;
    } else {
        drawRange(v, c.minSpeed, c.maxSpeed, 3, m_speedVaries);
    }
    AeVec4 placed { 0, 0, 0, 1 };
    matrixTransformVec4(placed, m_model, AeVec4 { p[0], p[1], p[2], 1.0f });
    if (placed.w != 0.0f && placed.w != 1.0f) {
        placed.x /= placed.w;
        placed.y /= placed.w;
        placed.z /= placed.w;
    }
    p[0] = placed.x;
    p[1] = placed.y;
    p[2] = placed.z;

    drawRange(slot.acceleration, c.minAcceleration, c.maxAcceleration, 3, m_accelerationVaries);
    slot.rotateSpeed = lerp(c.minRotate, c.maxRotate, randomPercent());
    slot.angle = 0.0f;
    slot.startSize = lerp(c.minStartSize, c.maxStartSize, randomPercent());
    slot.endSize = lerp(c.minEndSize, c.maxEndSize, randomPercent());
    // A newborn is drawn before its first step: give it its birth size and colour, not
    // what the slot's previous particle left.
    slot.size = slot.startSize * 0.1f;
    const float *birth = c.fadeInShare > 0.0f ? c.fadeInColour : slot.baseColour;
    std::copy(birth, birth + 4, slot.colour);
    UpdateModel(slot);
}

// Step calls this only with a life of at least 1, which a lifetime below 1 ms can never give, so
// dividing by the lifetime is defined. r is the share of life left and a the share used.
void AeParticle::Advance(AeParticleSlot &slot, int dt)
{
    const AeParticleEmitterConfig &c = m_config;
    const float fdt = static_cast<float>(dt);
    const float r = static_cast<float>(slot.life) / c.lifetime;
    const float a = 1.0f - r;
    slot.angle += slot.rotateSpeed * fdt;
    for (int i = 0; i < 3; ++i) {
        slot.position[i] += slot.speed[i] * fdt;
        slot.speed[i] += slot.acceleration[i] * fdt;
    }
    slot.size = lerp(slot.startSize * 0.1f, slot.endSize * 0.1f, a);
    for (int i = 0; i < 4; ++i) {
        if (c.fadeInShare > 0.0f && c.fadeInShare > a) {
            // Fade-in wins where both shares overlap. With fadeInShare 0.2 and a = 0.05, the
            // factor is 0.25: a quarter of the way to the base colour.
            slot.colour[i] = lerp(c.fadeInColour[i], slot.baseColour[i], a / c.fadeInShare);
        } else if (c.fadeOutShare > 0.0f && c.fadeOutShare > r) {
            slot.colour[i] = lerp(c.fadeOutColour[i], slot.baseColour[i], r / c.fadeOutShare);
        } else {
            slot.colour[i] = slot.baseColour[i];
        }
    }
    if (m_layout.sequenceMode != 4 && m_layout.pictureDuration > 0.0f) {
        const float shown = static_cast<float>(slot.pictureTime + dt);
        const float steps = std::floor(shown / m_layout.pictureDuration);
        // Keeps the time beyond the last whole picture: 30 ms shown plus a dt of 16 at 40 ms per
        // picture is one step and 6 ms.
        slot.pictureTime = static_cast<int>(shown - steps * m_layout.pictureDuration);
        if (steps > 0.0f) {
            // Bounded so that the sum cannot overflow; the folding below keeps the rest.
            const int n = static_cast<int>(std::min(steps, 1.0e6f));
            slot.picture += n;
            int next = 0;
            stepFrameIndex(slot.picture, m_layout.pictures, m_layout.sequenceMode, next);
        }
    }
    UpdateModel(slot);
}

void AeParticle::UpdateModel(AeParticleSlot &slot)
{
    AeMatrix4 turn;
    matrixSetIdentity(turn);
    if (slot.angle != 0.0f) {
        matrixRotate(turn, slot.angle, 0.0f, 0.0f, 1.0f);
    }
    matrixScaleXY(turn, slot.size, slot.size);
    AeMatrix4 translation;
    matrixSetIdentity(translation);
    matrixSetTranslation(translation, slot.position[0], slot.position[1], slot.position[2]);
    // Billboards mix in the matrix that the latest VisitLive stored, which is identity until the
    // first one, so they follow a changed view only from the next step on.
    if (m_config.billboard) {
        AeMatrix4 viewed;
        matrixMultiply(m_view, viewed, turn);
        matrixMultiply(translation, slot.model, viewed);
    } else {
        matrixMultiply(translation, slot.model, turn);
    }
}

void AeParticle::VisitLive(const AeMatrix4 &view,
                           const std::function<void(const AeParticleSlot &)> &visit)
{
    AeMutexLock guard(&m_lock);
    m_view = view;
    const int count = static_cast<int>(m_slots.size());
    for (int k = 0; k < count; ++k) {
        const AeParticleSlot &slot = m_slots[static_cast<size_t>((m_ringStart + k) % count)];
        if (slot.life < 1) {
            break;
        }
        // The lock is held during the call, so a slow visit delays the worker, and the slot may
        // change once VisitLive has returned.
        visit(slot);
    }
}

} // namespace AE_TL
