// The howling features: band filters, the log floor and a tone landing in its band.
#include "HowlingData.h"
#include "HowlingFeatureExtractor.h"
#include "RealFourier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace qv_aihowling;

namespace {

// Checks the band tables and the window first, then single frames, then the whole extractor. The
// weight helper looks up a bin in the packed weight table and gives 0 outside the band. The
// bandsOf helper repeats the window, transform, power and band steps for one frame, so the tests
// see decibels before normalisation. The last test feeds blocks to the extractor and expects the
// same floor value, normalised.
float weight(int band, int bin)
{
    if (bin < kHowlingBandEdges[band] || bin >= kHowlingBandEdges[band + 2])
        return 0.0f;
    return kHowlingBandWeights[kHowlingBandWeightOffsets[band] + bin - kHowlingBandEdges[band]];
}

// Raw band energies in dB of one windowed 2048-sample frame.
std::vector<float> bandsOf(const std::vector<float> &frame)
{
    // The size is given as a power of two: 2^11 = 2048.
    RealFourier fft(11);
    std::vector<float> windowed(frame);
    for (size_t i = 0; i < windowed.size(); ++i)
        windowed[i] *= howlingWindow(int(i));
    std::vector<std::complex<float>> spectrum(fft.complexLength());
    fft.forward(windowed.data(), spectrum.data());
    std::vector<float> power(spectrum.size());
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(spectrum[k]);
    std::vector<float> bands(kHowlingBands);
    bandEnergiesDb(power.data(), bands.data());
    return bands;
}

} // namespace

TEST(HowlingTables, TrianglesRiseToTheMiddleEdgeAndFallToTheNext)
{
    EXPECT_EQ(kHowlingBandEdges[0], 1);
    EXPECT_EQ(kHowlingBandEdges[kHowlingBands + 1], 1024);
    for (int m = 0; m < kHowlingBands; ++m) {
        // Band m spans edges m to m + 2 and peaks at m + 1, so neighbouring triangles overlap by
        // half.
        const int low = kHowlingBandEdges[m];
        const int centre = kHowlingBandEdges[m + 1];
        const int high = kHowlingBandEdges[m + 2];
        EXPECT_EQ(weight(m, low), 0.0f) << m;
        for (int k = low + 1; k <= centre; ++k)
            EXPECT_GT(weight(m, k), weight(m, k - 1)) << m << " bin " << k;
        for (int k = centre + 1; k < high; ++k)
            EXPECT_LT(weight(m, k), weight(m, k - 1)) << m << " bin " << k;
    }
    EXPECT_NEAR(weight(0, kHowlingBandEdges[1]), 0.018f, 0.001f);
    EXPECT_NEAR(weight(59, kHowlingBandEdges[60]), 0.0017f, 0.0002f);
    EXPECT_FLOAT_EQ(kHowlingMeans[0], -25.388f);
    EXPECT_FLOAT_EQ(kHowlingMeans[2], -17.961f);
    EXPECT_FLOAT_EQ(kHowlingDeviations[1], 9.407f);
}

TEST(HowlingFeatures, WindowIsAPeriodicHannInItsPlace)
{
    // The window covers 1280 samples centred in the 2048: (2048 - 1280) / 2 = 384 zeros on each
    // side.
    EXPECT_EQ(howlingWindow(383), 0.0f);
    EXPECT_EQ(howlingWindow(384), 0.0f);
    EXPECT_NEAR(howlingWindow(384 + 640), 1.0f, 1e-6);
    EXPECT_NEAR(howlingWindow(384 + 320), 0.5f, 1e-6);
    // A symmetric Hann window would already be 0 at its last sample; the periodic one reaches 0
    // one sample later.
    EXPECT_GT(howlingWindow(1663), 0.0f);
    EXPECT_EQ(howlingWindow(1664), 0.0f);
}

TEST(HowlingFeatures, SilenceGivesTheFloorInEveryBand)
{
    // Zero power has no finite logarithm, so the floor must step in, and the match is exact.
    const std::vector<float> bands = bandsOf(std::vector<float>(2048, 0.0f));
    for (int m = 0; m < kHowlingBands; ++m)
        EXPECT_EQ(bands[size_t(m)], kHowlingFloorDb) << m;
}

TEST(HowlingFeatures, APureToneLandsInTheBandPeakingAtItsBin)
{
    const double pi = std::acos(-1.0);
    for (int band : { 3, 20, 41, 58 }) {
        // Both neighbouring triangles are 0 at this bin, so they receive only what the window
        // leaks.
        const int bin = kHowlingBandEdges[band + 1];
        std::vector<float> frame(2048);
        for (size_t t = 0; t < frame.size(); ++t)
            frame[t] = float(0.5 * std::sin(2.0 * pi * bin * double(t) / 2048.0));
        const std::vector<float> bands = bandsOf(frame);
        const auto loudest = std::max_element(bands.begin(), bands.end()) - bands.begin();
        EXPECT_EQ(loudest, band) << "tone at bin " << bin;
    }
}

TEST(HowlingFeatures, ExtractorIsReadyEvery32Vectors)
{
    HowlingFeatureExtractor extractor;
    const std::vector<int16_t> silence(kHowlingBlockSamples, 0);
    // Two rounds show that clearing the flag is enough for the next 128 blocks to count afresh.
    // Four blocks make one vector, and 32 vectors fill the history.
    for (int call = 1; call <= 2 * 128; ++call) {
        extractor.process(silence.data());
        EXPECT_EQ(extractor.isReady(), call % 128 == 0) << "call " << call;
        if (extractor.isReady())
            extractor.clearReady();
    }
    // Silence, normalised: (-30 - mean) / deviation in every row.
    for (int row = 0; row < kHowlingHistoryRows; ++row)
        for (int m = 0; m < kHowlingBands; ++m)
            EXPECT_FLOAT_EQ(extractor.history()[row * kHowlingBands + m],
                            (kHowlingFloorDb - kHowlingMeans[m]) / kHowlingDeviations[m]);
}
