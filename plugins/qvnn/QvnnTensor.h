// A named NCHW tensor of the inference engine.  The callers read and write the element
// buffer directly: row-major, width fastest, float32 or int16 with 14 fractional bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QVNN {

enum class QvnnDataType : int32_t {
    Float32 = 0,
    Int16Q14 = 1, // 1.0 = 16384
};

constexpr int kQ14One = 16384;
// The most elements a tensor may hold (a 4K luma plane fits twice).
constexpr int64_t kMaxTensorElements = int64_t(1) << 24;

class QvnnTensor
{
public:
    // The shape leads the record: width, height, channel, batch.
    int32_t width = 0;
    int32_t height = 0;
    int32_t channel = 0;
    int32_t batch = 0;
    QvnnDataType dataType = QvnnDataType::Float32;
    std::string name;

    // Number of elements; 0 for an empty shape.
    size_t elementSize() const;
    // The element buffer (float* or int16_t* by dataType), elementSize() elements long.
    void *setInternalData();
    const void *internalData() const;

    float *floatData() { return m_float.data(); }
    const float *floatData() const { return m_float.data(); }
    int16_t *q14Data() { return m_q14.data(); }
    const int16_t *q14Data() const { return m_q14.data(); }

    // Gives the tensor a shape and a zeroed buffer of that size.
    void reshape(int32_t newBatch, int32_t newChannel, int32_t newHeight, int32_t newWidth);
    bool sameShape(const QvnnTensor &other) const;
    void zero();

    // The element storage, public only so that the record keeps one access level (and
    // its shape at the fixed offsets); use the accessors above.
    std::vector<float> m_float;
    std::vector<int16_t> m_q14;
};

} // namespace QVNN
