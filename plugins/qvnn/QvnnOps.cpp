/*
 * Works out convolution shapes and runs the convolution, relu, add and copy loops over NCHW
 * tensors, with the first input's dataType choosing between float and Q14 arithmetic. conv2dShape
 * has to come before conv2d: it checks the channels and the size and allocates the output that the
 * loops then index unchecked. relu, add and copy take their count from the first input and leave
 * the output's shape alone, so the caller must already have given it the same type and a large
 * enough buffer.
 */
#include "QvnnOps.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace QVNN {

// Limits the value to the int16 range, since a plain cast would wrap: 20000 + 20000 gives 32767
// and not -25536.
int16_t saturateQ14(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool conv2dShape(const QvnnTensor &input, const QvnnTensor &weights, int padH, int padW,
                 QvnnTensor *output)
{
    if (weights.channel != input.channel)
        return false;
    // Number of positions at which the kernel fits into the padded input: a side of 5 with padding
    // 1 and a kernel of 3 gives 5 + 2 - 3 + 1 = 5. A kernel larger than the padded input gives
    // less than 1 and is refused below.
    const int64_t height = int64_t(input.height) + 2 * padH - weights.height + 1;
    const int64_t width = int64_t(input.width) + 2 * padW - weights.width + 1;
    if (height < 1 || width < 1
        || int64_t(input.batch) * weights.batch * height * width > kMaxTensorElements)
        return false;
    // The weights' batch is the number of output channels. reshape allocates by the output's own
    // dataType, which must therefore be set before this call.
    output->reshape(input.batch, weights.batch, static_cast<int32_t>(height),
                    static_cast<int32_t>(width));
    return true;
}

namespace {

// One loop for both element types: Acc accumulates, finish turns a sum into an element.
template<typename T, typename Acc, typename Finish>
void convolve(const T *in, const T *w, const T *bias, const QvnnTensor &input,
              const QvnnTensor &weights, int padH, int padW, const QvnnTensor &output, T *out,
              Acc biasScale, Finish finish)
{
    const int inChannels = input.channel;
    const int kh = weights.height;
    const int kw = weights.width;
    const size_t inPlane = size_t(input.height) * input.width;
    const size_t outPlane = size_t(output.height) * output.width;
    for (int n = 0; n < output.batch; ++n) {
        for (int oc = 0; oc < output.channel; ++oc) {
            // Start of the whole output plane of channel oc in picture n; the row offset is added
            // when the element is stored.
            T *outRow = out + (size_t(n) * output.channel + oc) * outPlane;
            for (int y = 0; y < output.height; ++y) {
                for (int x = 0; x < output.width; ++x) {
                    // A product of two Q14 values has 28 fractional bits, so the Q14 bias is
                    // multiplied by 16384 to match before anything is added to it.
                    Acc sum = bias ? Acc(bias[oc]) * biasScale : Acc(0);
                    for (int ic = 0; ic < inChannels; ++ic) {
                        const T *plane = in + (size_t(n) * inChannels + ic) * inPlane;
                        const T *kernel = w + (size_t(oc) * inChannels + ic) * kh * kw;
                        for (int ky = 0; ky < kh; ++ky) {
                            // Positions outside the input count as zero padding and are skipped,
                            // as they would add nothing: with padding 1, output row 0 and kernel
                            // row 0 give sy = -1.
                            const int sy = y + ky - padH;
                            if (sy < 0 || sy >= input.height)
                                continue;
                            for (int kx = 0; kx < kw; ++kx) {
                                const int sx = x + kx - padW;
                                if (sx < 0 || sx >= input.width)
                                    continue;
                                // Both factors are widened to Acc first, so the Q14 products are
                                // formed and summed in 64 bits.
                                sum += Acc(plane[size_t(sy) * input.width + sx])
                                    * Acc(kernel[ky * kw + kx]);
                            }
                        }
                    }
                    outRow[size_t(y) * output.width + x] = finish(sum);
                }
            }
        }
    }
}

} // namespace

// Weights and bias must have the input's element type, because the accessor for the other type
// reaches a vector that reshape leaves empty. The output must not share the input's buffer: later
// pixels still read neighbours that would already be overwritten.
void conv2d(const QvnnTensor &input, const QvnnTensor &weights, const QvnnTensor *bias, int padH,
            int padW, QvnnTensor *output)
{
    if (input.dataType == QvnnDataType::Int16Q14) {
        // Adding half a unit (8192) before the shift rounds to nearest. For 1.0 * 0.5 the sum is
        // 16384 * 8192 = 134217728, which comes back as 8192; a sum of exactly -8192 becomes 0.
        convolve<int16_t, int64_t>(
            input.q14Data(), weights.q14Data(), bias ? bias->q14Data() : nullptr, input, weights,
            padH, padW, *output, output->q14Data(), int64_t(kQ14One),
            [](int64_t sum) { return saturateQ14((sum + (1 << 13)) >> 14); });
    } else {
        convolve<float, float>(input.floatData(), weights.floatData(),
                               bias ? bias->floatData() : nullptr, input, weights, padH, padW,
                               *output, output->floatData(), 1.0f, [](float sum) { return sum; });
    }
}

// Element i depends on input element i alone, so input and output may be the same tensor.
void relu(const QvnnTensor &input, QvnnTensor *output)
{
    const size_t count = input.elementSize();
    if (input.dataType == QvnnDataType::Int16Q14) {
        for (size_t i = 0; i < count; ++i)
            output->q14Data()[i] = std::max<int16_t>(input.q14Data()[i], 0);
    } else {
        for (size_t i = 0; i < count; ++i)
            output->floatData()[i] = std::max(input.floatData()[i], 0.0f);
    }
}

// There is no broadcasting: b must hold at least as many elements as a, in the same type.
void add(const QvnnTensor &a, const QvnnTensor &b, QvnnTensor *output)
{
    const size_t count = a.elementSize();
    if (a.dataType == QvnnDataType::Int16Q14) {
        for (size_t i = 0; i < count; ++i)
            output->q14Data()[i] = saturateQ14(int64_t(a.q14Data()[i]) + b.q14Data()[i]);
    } else {
        for (size_t i = 0; i < count; ++i)
            output->floatData()[i] = a.floatData()[i] + b.floatData()[i];
    }
}

void copy(const QvnnTensor &input, QvnnTensor *output)
{
    const size_t bytes
        = input.elementSize() * (input.dataType == QvnnDataType::Int16Q14 ? 2 : sizeof(float));
    // The data pointer of an empty vector may be null, which memcpy does not accept even for zero
    // bytes.
    if (bytes)
        std::memcpy(output->setInternalData(), input.internalData(), bytes);
}

} // namespace QVNN
