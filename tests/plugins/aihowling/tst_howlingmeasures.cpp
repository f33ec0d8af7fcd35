// The howling measures of a frame's spectrum: level, peak to average, to harmonic and to
// neighbour power, and the wander of the peak over the last frames.
#include "HowlingFeatureExtractor.h"
#include "HowlingPeakMeasures.h"
#include "RealFourier.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

using namespace qv_aihowling;

namespace {

constexpr double kBinHz = 16000.0 / 2048.0;

// The power spectrum of a 2048-sample frame of the given partials (Hz, amplitude), windowed
// as the extractor windows it, with noise of the given amplitude.
std::vector<float> powerOf(const std::vector<std::pair<double, double>> &partials,
                           double noise = 0.0)
{
    const double pi = std::acos(-1.0);
    std::mt19937 random { 5 };
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<float> frame(2048);
    for (size_t t = 0; t < frame.size(); ++t) {
        double value = noise * uniform(random);
        for (const auto &[hz, amplitude] : partials)
            value += amplitude * std::sin(2.0 * pi * hz * double(t) / 16000.0);
        frame[t] = float(value) * howlingWindow(int(t));
    }
    RealFourier fft(11);
    std::vector<std::complex<float>> spectrum(fft.complexLength());
    fft.forward(frame.data(), spectrum.data());
    std::vector<float> power(spectrum.size());
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(spectrum[k]);
    return power;
}

struct SpectrumCase
{
    const char *name;
    std::vector<std::pair<double, double>> partials;
    double noise;
    float levelDb; // not checked where NaN
    float toHarmonicAtLeastDb;
    float toHarmonicAtMostDb;
    float toNeighbourAtLeastDb;
    float toNeighbourAtMostDb;
};

void PrintTo(const SpectrumCase &c, std::ostream *out)
{
    *out << c.name;
}

constexpr float kAny = std::numeric_limits<float>::quiet_NaN();

class HowlingSpectra : public testing::TestWithParam<SpectrumCase>
{
};

} // namespace

TEST_P(HowlingSpectra, MeasuresThePeakAgainstItsHarmonicsAndNeighbours)
{
    const SpectrumCase &c = GetParam();
    HowlingPeakMeasures measurer;
    const HowlingMeasures m = measurer.measure(powerOf(c.partials, c.noise).data());
    if (!std::isnan(c.levelDb)) {
        EXPECT_NEAR(m[HowlingPeakLevelDb], c.levelDb, 0.5f) << c.name;
    }
    EXPECT_GE(m[HowlingPeakToHarmonicDb], c.toHarmonicAtLeastDb) << c.name;
    EXPECT_LE(m[HowlingPeakToHarmonicDb], c.toHarmonicAtMostDb) << c.name;
    EXPECT_GE(m[HowlingPeakToNeighbourDb], c.toNeighbourAtLeastDb) << c.name;
    EXPECT_LE(m[HowlingPeakToNeighbourDb], c.toNeighbourAtMostDb) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HowlingSpectra,
    testing::Values(
        // A full-scale tone on a bin is 0 dB; a tone alone has no harmonic worth the name
        // and stands far above its neighbours (the window's side lobes).
        SpectrumCase {
            "full-scale tone", { { 128 * kBinHz, 1.0 } }, 0.0, 0.0f, 80.0f, 400.0f, 35.0f, 400.0f },
        SpectrumCase {
            "quiet tone", { { 128 * kBinHz, 0.01 } }, 0.0, -40.0f, 80.0f, 400.0f, 35.0f, 400.0f },
        // The octave above, the octave below (the peak is the second partial) and the fifth
        // above (the peak is the second partial of a lower note) at -6, -10 and -12 dB.
        SpectrumCase { "with its octave",
                       { { 128 * kBinHz, 0.5 }, { 256 * kBinHz, 0.25 } },
                       0.0,
                       -6.0f,
                       5.0f,
                       7.0f,
                       35.0f,
                       400.0f },
        SpectrumCase { "with its lower octave",
                       { { 64 * kBinHz, 0.158 }, { 128 * kBinHz, 0.5 } },
                       0.0,
                       -6.0f,
                       9.0f,
                       11.0f,
                       35.0f,
                       400.0f },
        SpectrumCase { "with its fifth",
                       { { 128 * kBinHz, 0.5 }, { 192 * kBinHz, 0.126 } },
                       0.0,
                       -6.0f,
                       11.0f,
                       13.0f,
                       35.0f,
                       400.0f },
        // In noise no bin stands far above the others.
        SpectrumCase { "noise", {}, 0.3, kAny, 0.0f, 15.0f, 0.0f, 15.0f }),
    [](const testing::TestParamInfo<SpectrumCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(HowlingSteadiness, UnknownUntilEnoughFramesThenTheWanderOfThePeak)
{
    HowlingPeakMeasures measurer;
    const std::vector<float> steady = powerOf({ { 128 * kBinHz, 0.5 } });
    for (int frame = 1; frame < HowlingPeakMeasures::kSteadyFrames; ++frame) {
        const HowlingMeasures m = measurer.measure(steady.data());
        EXPECT_EQ(m[HowlingFrequencyWanderBins], HowlingPeakMeasures::kUnknownWander);
        EXPECT_EQ(m[HowlingLevelFallDb], HowlingPeakMeasures::kUnknownWander);
    }
    HowlingMeasures m = measurer.measure(steady.data());
    EXPECT_EQ(m[HowlingFrequencyWanderBins], 0.0f);
    EXPECT_NEAR(m[HowlingLevelFallDb], 0.0f, 1e-4f);

    // A glide of 3 bins a frame: the oldest remembered peak is 3 x (frames - 1) away.
    for (int frame = 1; frame <= HowlingPeakMeasures::kSteadyFrames; ++frame)
        m = measurer.measure(powerOf({ { (128 + 3 * frame) * kBinHz, 0.5 } }).data());
    EXPECT_EQ(m[HowlingFrequencyWanderBins], 3.0f * (HowlingPeakMeasures::kSteadyFrames - 1));

    // Growing evenly is no fall; one drop of 6 dB is.
    for (int frame = 1; frame <= HowlingPeakMeasures::kSteadyFrames; ++frame)
        m = measurer.measure(powerOf({ { 128 * kBinHz, 0.01 * std::pow(2.0, frame) } }).data());
    EXPECT_EQ(m[HowlingFrequencyWanderBins], 0.0f);
    EXPECT_NEAR(m[HowlingLevelFallDb], 0.0f, 1e-4f);
    m = measurer.measure(powerOf({ { 128 * kBinHz, 0.01 * std::pow(2.0, 4) } }).data());
    EXPECT_NEAR(m[HowlingLevelFallDb], 6.02f, 0.05f);
}

TEST(HowlingSteadiness, TheExtractorKeepsEachFramesMeasuresBesideItsFeatures)
{
    HowlingFeatureExtractor extractor;
    const double pi = std::acos(-1.0);
    std::vector<int16_t> block(kHowlingBlockSamples);
    for (int call = 0; call < 128; ++call) {
        // Silence for the first 16 vectors, then a loud tone.
        for (int i = 0; i < kHowlingBlockSamples; ++i) {
            const int n = call * kHowlingBlockSamples + i;
            block[size_t(i)]
                = call < 64 ? 0 : int16_t(16000 * std::sin(2 * pi * 1000.0 * n / 16000));
        }
        extractor.process(block.data());
    }
    ASSERT_TRUE(extractor.isReady());
    const float *rows = extractor.measures();
    EXPECT_LT(rows[15 * HowlingMeasureCount + HowlingPeakLevelDb], -100.0f);
    // The first tone vector's frame still holds silence in its first half.
    EXPECT_NEAR(rows[17 * HowlingMeasureCount + HowlingPeakLevelDb], -6.3f, 0.5f);
    EXPECT_NEAR(rows[31 * HowlingMeasureCount + HowlingPeakLevelDb], -6.3f, 0.5f);
    EXPECT_EQ(rows[31 * HowlingMeasureCount + HowlingFrequencyWanderBins], 0.0f);
}
