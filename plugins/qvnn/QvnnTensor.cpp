/*
 * Keeps a tensor's shape and its element storage in step. Of the two vectors, reshape fills the
 * one that dataType selects and empties the other, and the untyped accessors select by the same
 * field, so dataType has to be set before reshape and changing it calls for another reshape.
 */
#include "QvnnTensor.h"

#include <algorithm>
#include <type_traits>

namespace QVNN {

// offsetof is only guaranteed for standard-layout types; reordering the shape fields stops the
// build here.
static_assert(std::is_standard_layout<QvnnTensor>::value, "the shape fields lead the tensor");
static_assert(offsetof(QvnnTensor, width) == 0 && offsetof(QvnnTensor, height) == 4
                  && offsetof(QvnnTensor, channel) == 8 && offsetof(QvnnTensor, batch) == 12,
              "tensor shape layout");

size_t QvnnTensor::elementSize() const
{
    // Without this test a negative dimension would turn into a huge size_t.
    if (width <= 0 || height <= 0 || channel <= 0 || batch <= 0)
        return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channel)
        * static_cast<size_t>(batch);
}

void *QvnnTensor::setInternalData()
{
    if (dataType == QvnnDataType::Int16Q14)
        return m_q14.data();
    return m_float.data();
}

const void *QvnnTensor::internalData() const
{
    if (dataType == QvnnDataType::Int16Q14)
        return m_q14.data();
    return m_float.data();
}

void QvnnTensor::reshape(int32_t newBatch, int32_t newChannel, int32_t newHeight, int32_t newWidth)
{
    batch = newBatch;
    channel = newChannel;
    height = newHeight;
    width = newWidth;
    const size_t count = elementSize();
    if (dataType == QvnnDataType::Int16Q14) {
        m_float.clear();
        m_q14.assign(count, 0);
    } else {
        m_q14.clear();
        m_float.assign(count, 0.0f);
    }
}

bool QvnnTensor::sameShape(const QvnnTensor &other) const
{
    return width == other.width && height == other.height && channel == other.channel
        && batch == other.batch;
}

void QvnnTensor::zero()
{
    // No type test is needed, as filling an empty vector does nothing; sizes stay as they are.
    std::fill(m_float.begin(), m_float.end(), 0.0f);
    std::fill(m_q14.begin(), m_q14.end(), int16_t(0));
}

} // namespace QVNN
