// Writes model blobs for the inference engine in tests (the layout of QvnnModel.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qvnntest {

enum Role : uint8_t { Activation = 0, Input = 1, Output = 2, Constant = 3 };
enum Kind : uint8_t { Conv2d = 1, Relu = 2, Add = 3, Copy = 4, Fixture = 5 };
enum Type : uint8_t { Float32 = 0, Q14 = 1 };

// Tensor and operator records collect in two separate buffers as they are declared, and blob()
// joins them behind a header. Numbers wider than a byte are written low byte first, whatever the
// host's byte order.
class QvnnModelBuilder
{
public:
    explicit QvnnModelBuilder(Type type)
        : m_type(type)
    { }

    // Returns the tensor's index, counted from 0 in order of declaration; op() refers to tensors
    // by it.
    uint16_t tensor(const std::string &name, Role role, int n, int c, int h, int w)
    {
        // The length has one byte, so a name may take at most 255 bytes.
        put8(m_tensors, uint8_t(name.size()));
        m_tensors.insert(m_tensors.end(), name.begin(), name.end());
        put8(m_tensors, role);
        put8(m_tensors, m_type);
        for (int dim : { n, c, h, w })
            put32(m_tensors, uint32_t(dim));
        return m_tensorCount++;
    }
    // The values follow the record without a count of their own: the dimensions alone tell how
    // many belong to it, so pass n * c * h * w of them.
    uint16_t constant(const std::string &name, int n, int c, int h, int w,
                      const std::vector<float> &values)
    {
        const uint16_t index = tensor(name, Constant, n, c, h, w);
        for (float v : values) {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, 4);
            put32(m_tensors, bits);
        }
        return index;
    }
    // The type byte still comes from the constructor, so this goes with a Q14 builder. Each value
    // takes two bytes: -2 is written as fe ff.
    uint16_t constantQ14(const std::string &name, int n, int c, int h, int w,
                         const std::vector<int16_t> &values)
    {
        const uint16_t index = tensor(name, Constant, n, c, h, w);
        for (int16_t v : values) {
            put8(m_tensors, uint8_t(uint16_t(v) & 0xff));
            put8(m_tensors, uint8_t(uint16_t(v) >> 8));
        }
        return index;
    }
    void op(Kind kind, const std::vector<uint16_t> &inputs, uint16_t output,
            const std::vector<int32_t> &params = {})
    {
        put8(m_ops, kind);
        put8(m_ops, uint8_t(inputs.size()));
        put8(m_ops, uint8_t(params.size()));
        for (uint16_t input : inputs) {
            put8(m_ops, uint8_t(input & 0xff));
            put8(m_ops, uint8_t(input >> 8));
        }
        put8(m_ops, uint8_t(output & 0xff));
        put8(m_ops, uint8_t(output >> 8));
        for (int32_t p : params)
            put32(m_ops, uint32_t(p));
        ++m_opCount;
    }
    std::vector<uint8_t> blob() const
    {
        std::vector<uint8_t> out { 'Q', 'V', 'N', 'N' };
        put32(out, 1);
        // The total size includes the header: four letters and four 32-bit numbers make 20 bytes.
        put32(out, uint32_t(20 + m_tensors.size() + m_ops.size()));
        put32(out, m_tensorCount);
        put32(out, m_opCount);
        out.insert(out.end(), m_tensors.begin(), m_tensors.end());
        out.insert(out.end(), m_ops.begin(), m_ops.end());
        return out;
    }

    static void put8(std::vector<uint8_t> &out, uint8_t v) { out.push_back(v); }
    static void put32(std::vector<uint8_t> &out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    }

private:
    Type m_type;
    std::vector<uint8_t> m_tensors;
    std::vector<uint8_t> m_ops;
    uint16_t m_tensorCount = 0;
    uint32_t m_opCount = 0;
};

} // namespace qvnntest
