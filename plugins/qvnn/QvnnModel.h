// A network as our model blob describes it, parsed and checked in one place.
//
// Blob (little-endian):
//   "QVNN", u32 version (1), u32 total size of the blob, u32 tensor count, u32 op count;
//   per tensor: u8 name length, name, u8 role, u8 element type, i32 batch, channel,
//               height, width, and for a constant its elements;
//   per op: u8 kind, u8 input count, u8 parameter count, u16 input tensor indices,
//           u16 output tensor index, i32 parameters.
// Every op reads only inputs, constants and outputs of earlier ops; the shapes of op
// outputs follow from their inputs (the stored ones are not used).
#pragma once

#include "QvnnTensor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QVNN {

constexpr uint32_t kModelVersion = 1;

enum class QvnnTensorRole : uint8_t {
    Activation = 0,
    Input = 1,
    Output = 2,
    Constant = 3,
};

enum class QvnnOpKind : uint8_t {
    Conv2d = 1, // inputs x, weights (OC, C, KH, KW)[, bias (1, OC, 1, 1)]; params pad h, pad w
    Relu = 2,
    Add = 3,
    Copy = 4,
    // Emits its constant inputs in turn, one per run (a scripted stand-in for a network).
    Fixture = 5,
};

struct QvnnTensorDecl
{
    std::string name;
    QvnnTensorRole role = QvnnTensorRole::Activation;
    QvnnDataType type = QvnnDataType::Float32;
    int32_t batch = 0;
    int32_t channel = 0;
    int32_t height = 0;
    int32_t width = 0;
    std::vector<float> floatData; // constants only
    std::vector<int16_t> q14Data;
};

struct QvnnOpDecl
{
    QvnnOpKind kind = QvnnOpKind::Copy;
    std::vector<uint16_t> inputs;
    uint16_t output = 0;
    std::vector<int32_t> params;
};

struct QvnnModel
{
    std::vector<QvnnTensorDecl> tensors;
    std::vector<QvnnOpDecl> ops;
    QvnnDataType type = QvnnDataType::Float32; // every tensor of a model has this type

    // False with a reason for anything malformed; model is then left empty.
    static bool parse(const void *data, size_t size, QvnnModel *model, std::string *error);
};

} // namespace QVNN
