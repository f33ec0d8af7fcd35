// The real FFT against a direct DFT.
#include "RealFourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using qv_aihowling::RealFourier;

namespace {

// Works each bin out from the definition in double precision, at a cost quadratic in the length,
// so it shares no shortcut with a fast transform. It stops at bin n / 2, because the remaining
// bins of a real signal mirror these.
std::vector<std::complex<double>> directDft(const std::vector<float> &x)
{
    const size_t n = x.size();
    const double pi = std::acos(-1.0);
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> sum = 0;
        // Taking k * t modulo n keeps the angle within one turn, where it loses no precision: for
        // n = 2048, k = 1000 and t = 2000 the product 2000000 becomes 1152.
        for (size_t t = 0; t < n; ++t)
            sum += double(x[t]) * std::polar(1.0, -2.0 * pi * double((k * t) % n) / double(n));
        out[k] = sum;
    }
    return out;
}

class RealFourierOrders : public testing::TestWithParam<int>
{
};

} // namespace

TEST_P(RealFourierOrders, MatchesTheDirectDft)
{
    const int order = GetParam();
    RealFourier fft(order);
    ASSERT_EQ(fft.length(), size_t(1) << order);
    std::mt19937 random { unsigned(order) };
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> signal(fft.length());
    for (float &v : signal)
        v = value(random);
    std::vector<std::complex<float>> spectrum(fft.complexLength());
    fft.forward(signal.data(), spectrum.data());
    const std::vector<std::complex<double>> expected = directDft(signal);
    // Errors are measured against the largest bin, since a bin near zero would make its own
    // relative error meaningless.
    double largest = 0;
    for (const auto &v : expected)
        largest = std::max(largest, std::abs(v));
    for (size_t k = 0; k < expected.size(); ++k) {
        const double error = std::abs(std::complex<double>(spectrum[k]) - expected[k]);
        EXPECT_LE(error / largest, 1e-4) << "bin " << k;
    }
    // The bins at 0 and N / 2 of a real signal are real.
    EXPECT_EQ(spectrum.front().imag(), 0.0f);
    EXPECT_NEAR(spectrum.back().imag(), 0.0f, 1e-4 * largest);
}

// Order 1 is the smallest case, two samples and bins 0 and 1 only; order 11 is 2048 samples.
INSTANTIATE_TEST_SUITE_P(Lengths, RealFourierOrders, testing::Values(1, 2, 3, 5, 11));

TEST(RealFourier, ACosineAtABinCentreGivesOneSpike)
{
    RealFourier fft(11);
    const double pi = std::acos(-1.0);
    std::vector<float> signal(2048);
    for (size_t t = 0; t < signal.size(); ++t)
        signal[t] = float(std::cos(2.0 * pi * 100.0 * double(t) / 2048.0));
    std::vector<std::complex<float>> spectrum(fft.complexLength());
    fft.forward(signal.data(), spectrum.data());
    // The forward transform is not scaled: a cosine of amplitude 1 shares 2048 between bins 100
    // and 1948, 1024 each.
    EXPECT_NEAR(spectrum[100].real(), 1024.0f, 1e-2);
    EXPECT_NEAR(std::abs(spectrum[99]), 0.0f, 1e-2);
    EXPECT_NEAR(std::abs(spectrum[101]), 0.0f, 1e-2);
}
