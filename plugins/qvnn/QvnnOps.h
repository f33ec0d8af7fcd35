// The operations the interpreter runs, as plain loops over NCHW buffers.
#pragma once

#include "QvnnTensor.h"

#include <cstdint>

namespace QVNN {

// Output shape of a stride-1 convolution with zero padding; false when it has no pixel
// or the weights do not match the input's channels.
bool conv2dShape(const QvnnTensor &input, const QvnnTensor &weights, int padH, int padW,
                 QvnnTensor *output);

// bias may be null.  Float: sum of products plus bias.  Q14: the products are summed in
// 64 bits with the bias at 28 fractional bits, rounded half up to 14 and saturated.
void conv2d(const QvnnTensor &input, const QvnnTensor &weights, const QvnnTensor *bias, int padH,
            int padW, QvnnTensor *output);

void relu(const QvnnTensor &input, QvnnTensor *output);
// Element by element; Q14 sums saturate.
void add(const QvnnTensor &a, const QvnnTensor &b, QvnnTensor *output);
void copy(const QvnnTensor &input, QvnnTensor *output);

int16_t saturateQ14(int64_t value);

} // namespace QVNN
