#pragma once

#include "roomcore/roomcore_global.h"

#include <QtGlobal>

// The sound the engine measures and makes for its device tests, 16-bit mono samples at
// kRtcTestSampleRateHz.
constexpr int kRtcTestSampleRateHz = 16000;

// The level the engine reports for a block of samples: 0 for silence up to 10 for a peak
// at full scale, one step per 6 dB (a peak below -60 dBFS is 0).
ROOMCORE_EXPORT int rtcAudioLevel(const qint16 *samples, int count);

// The synthetic microphone's signal: a voice-like hum in syllables (300 ms of sound, then
// 200 ms of quiet), peaking near -8 dBFS.  The same index always gives the same sample.
ROOMCORE_EXPORT qint16 rtcSyntheticVoiceSample(qint64 index);

// The tone the engine plays on the synthetic speaker: 660 Hz at -12 dBFS with soft ends,
// kRtcTestToneMs long; 0 outside it.
constexpr int kRtcTestToneMs = 1200;
ROOMCORE_EXPORT qint16 rtcTestToneSample(qint64 index);
