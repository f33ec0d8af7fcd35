#include "RealFourier.h"

#include <cmath>
#include <utility>

namespace qv_aihowling {

RealFourier::RealFourier(int order)
    : m_length(size_t(1) << (order < 1 ? 1 : (order > 16 ? 16 : order)))
{
    const size_t half = m_length / 2;
    m_half.resize(half);
    m_twiddles.resize(half);
    const double pi = std::acos(-1.0);
    for (size_t k = 0; k < half; ++k)
        m_twiddles[k] = std::polar(1.0, -2.0 * pi * double(k) / double(m_length));
    m_bitReverse.resize(half);
    size_t bits = 0;
    while ((size_t(1) << bits) < half)
        ++bits;
    for (size_t i = 0; i < half; ++i) {
        size_t reversed = 0;
        for (size_t b = 0; b < bits; ++b)
            reversed |= ((i >> b) & 1u) << (bits - 1 - b);
        m_bitReverse[i] = reversed;
    }
}

void RealFourier::forward(const float *input, std::complex<float> *output)
{
    const size_t half = m_length / 2;
    // z[n] = x[2n] + i x[2n + 1], in bit-reversed order.
    for (size_t n = 0; n < half; ++n)
        m_half[m_bitReverse[n]] = { double(input[2 * n]), double(input[2 * n + 1]) };
    // Radix-2 butterflies; the twiddle of a stage of size s is e^(-2 pi i j / s), which is
    // entry j * (N / s) of the full-length table.
    for (size_t size = 2; size <= half; size *= 2) {
        const size_t step = m_length / size;
        for (size_t start = 0; start < half; start += size) {
            for (size_t j = 0; j < size / 2; ++j) {
                const std::complex<double> t = m_twiddles[j * step] * m_half[start + j + size / 2];
                const std::complex<double> u = m_half[start + j];
                m_half[start + j] = u + t;
                m_half[start + j + size / 2] = u - t;
            }
        }
    }
    // Even and odd spectra from Z, then X[k] = E[k] + W^k O[k].
    for (size_t k = 0; k <= half; ++k) {
        const std::complex<double> zk = m_half[k % half];
        const std::complex<double> zmk = std::conj(m_half[(half - k) % half]);
        const std::complex<double> even = 0.5 * (zk + zmk);
        const std::complex<double> odd = std::complex<double>(0.0, -0.5) * (zk - zmk);
        const std::complex<double> twiddle
            = k < half ? m_twiddles[k] : std::complex<double>(-1.0, 0.0);
        const std::complex<double> value = even + twiddle * odd;
        output[k] = { float(value.real()), float(value.imag()) };
    }
}

} // namespace qv_aihowling
