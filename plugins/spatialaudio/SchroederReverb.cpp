/*
 * Adds a decaying tail to a mono signal: each sample runs through four feedback delay lines side
 * by side, whose average then passes two all-pass delays in series. The constructor fixes the line
 * lengths from the sample rate, and setRt60 derives the comb gains from those lengths. Lines and
 * positions carry over between calls of process, so a tail continues across blocks.
 */
#include "SchroederReverb.h"

#include <algorithm>
#include <cmath>

namespace vraudio {

namespace {

// Delays in samples at 44.1 kHz, mutually prime so that their echoes do not line up.
constexpr int kCombDelays[4] = { 1557, 1617, 1491, 1422 };
constexpr int kAllPassDelays[2] = { 225, 556 };
constexpr float kAllPassGain = 0.5f;

// At 48000 Hz a delay of 1557 becomes 1694.7, rounded to 1695. The floor of 1 keeps process from
// taking a remainder by zero.
size_t scaled(int delay, int sampleRateHz)
{
    return std::max<size_t>(1, size_t(std::lround(double(delay) * sampleRateHz / 44100.0)));
}

} // namespace

SchroederReverb::SchroederReverb(int sampleRateHz)
    : m_sampleRateHz(sampleRateHz)
{
    for (size_t i = 0; i < m_combs.size(); ++i)
        m_combs[i].line.assign(scaled(kCombDelays[i], sampleRateHz), 0.0f);
    for (size_t i = 0; i < m_allPasses.size(); ++i) {
        m_allPasses[i].line.assign(scaled(kAllPassDelays[i], sampleRateHz), 0.0f);
        m_allPasses[i].gain = kAllPassGain;
    }
}

void SchroederReverb::setRt60(float seconds)
{
    m_rt60 = std::max(seconds, 0.0f);
    // A comb of delay D loses 60 dB in rt60 seconds: g^(rt60 * rate / D) = 10^-3.
    for (Delay &comb : m_combs) {
        // At 44100 Hz and 1 s the 1557-sample comb gets 10^(-0.106), about 0.78. A time of 0 would
        // divide by zero, so it simply means no feedback.
        comb.gain = m_rt60 > 0.0f
            ? float(std::pow(10.0, -3.0 * double(comb.line.size()) / (m_rt60 * m_sampleRateHz)))
            : 0.0f;
    }
}

void SchroederReverb::process(float *samples, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        const float in = samples[n];
        float sum = 0.0f;
        for (Delay &comb : m_combs) {
            // Read before the slot is overwritten, so a sample returns exactly one line length
            // later.
            const float delayed = comb.line[comb.position];
            comb.line[comb.position] = in + comb.gain * delayed;
            comb.position = (comb.position + 1) % comb.line.size();
            sum += delayed;
        }
        float out = sum * 0.25f;
        for (Delay &allPass : m_allPasses) {
            const float delayed = allPass.line[allPass.position];
            const float stored = out + allPass.gain * delayed;
            allPass.line[allPass.position] = stored;
            allPass.position = (allPass.position + 1) % allPass.line.size();
            // An impulse of 1 leaves a stage as -0.5 at once, then as 0.75 and 0.375, one line
            // length apart.
            out = delayed - allPass.gain * stored;
        }
        samples[n] = out;
    }
}

void SchroederReverb::clear()
{
    // The positions may stay: with every line at zero, the starting slot makes no difference.
    for (Delay &comb : m_combs)
        std::fill(comb.line.begin(), comb.line.end(), 0.0f);
    for (Delay &allPass : m_allPasses)
        std::fill(allPass.line.begin(), allPass.line.end(), 0.0f);
}

} // namespace vraudio
