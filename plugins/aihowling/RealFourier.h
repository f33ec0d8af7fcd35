// Forward FFT of a real signal of 2^order samples (order 1 to 16): a complex FFT of half
// the length over the even and odd samples, then the split into the one-sided spectrum.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace qv_aihowling {

class RealFourier
{
public:
    explicit RealFourier(int order);

    size_t length() const { return m_length; }
    size_t complexLength() const { return m_length / 2 + 1; }

    // input: length() samples; output: complexLength() bins, X[k] = sum x[n] e^(-2 pi i k n / N).
    void forward(const float *input, std::complex<float> *output);

private:
    size_t m_length;
    std::vector<std::complex<double>> m_half; // the packed half-length signal
    std::vector<std::complex<double>> m_twiddles; // e^(-2 pi i k / N), k < N / 2
    std::vector<size_t> m_bitReverse; // of the half length
};

} // namespace qv_aihowling
