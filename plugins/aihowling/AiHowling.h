// What the howling component asks of its engine.
#pragma once

#include <cstdint>

namespace qv_aihowling {

constexpr int kHowlingResultCount = 32; // four groups of eight

class AiHowling
{
public:
    virtual ~AiHowling() = default;
    virtual int reset() = 0;
    virtual int setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // out holds kHowlingResultCount floats.
    virtual void getResult(float *out) const = 0;
    virtual bool isResultReady() const = 0;
    virtual void clearResultReady() = 0;
    // 160 mono 16-bit samples at 16 kHz.
    virtual void process(const int16_t *samples) = 0;
};

} // namespace qv_aihowling
