/*
 * Turns a block's peak into a coarse level and computes two test signals purely from the sample
 * index, so that samples can be asked for in any order.
 */
#include "rtcaudiolevel.h"

#include <QtMath>

#include <cmath>
#include <cstdlib>

int rtcAudioLevel(const qint16 *samples, int count)
{
    int peak = 0;
    // Widened to int first, since the absolute value of -32768 does not fit a qint16.
    for (int i = 0; i < count; ++i)
        peak = qMax(peak, std::abs(int(samples[i])));
    if (peak == 0)
        return 0;
    const double dbfs = 20.0 * std::log10(double(peak) / 32767.0);
    // A peak of 3277 is about -20 dBFS, so (-20 + 60) / 6 = 6.67 gives level 6; a peak of 1, near
    // -90 dBFS, would give -6 and is raised to 0.
    return qBound(0, int(std::floor((dbfs + 60.0) / 6.0)), 10);
}

qint16 rtcSyntheticVoiceSample(qint64 index)
{
    const qint64 syllable = kRtcTestSampleRateHz / 2; // 500 ms
    const qint64 voiced = kRtcTestSampleRateHz * 3 / 10; // 300 ms
    const qint64 at = index % syllable;
    if (index < 0 || at >= voiced)
        return 0;
    const double t = double(index) / kRtcTestSampleRateHz;
    const double envelope = std::sin(M_PI * double(at) / double(voiced));
    const double hum
        = (std::sin(2.0 * M_PI * 180.0 * t) + 0.5 * std::sin(2.0 * M_PI * 360.0 * t)) / 1.5;
    return qint16(std::lround(0.4 * 32767.0 * envelope * hum));
}

qint16 rtcTestToneSample(qint64 index)
{
    const qint64 length = qint64(kRtcTestSampleRateHz) * kRtcTestToneMs / 1000;
    if (index < 0 || index >= length)
        return 0;
    const qint64 fade = kRtcTestSampleRateHz / 50; // 20 ms in and out, no clicks
    const double gain = qMin(1.0, double(qMin(index, length - 1 - index)) / double(fade));
    const double t = double(index) / kRtcTestSampleRateHz;
    return qint16(std::lround(0.25 * 32767.0 * gain * std::sin(2.0 * M_PI * 660.0 * t)));
}
