// Execution settings of an inference container: eight int32 values.
#pragma once

#include <cstdint>

namespace QVNN {

enum QvnnErrCode : int32_t {
    QVNN_OK = 0,
    QVNN_NO_MODEL = 1, // no model loaded
    QVNN_BAD_CONFIG = 2, // a setting we cannot honour
    QVNN_NO_CONTAINER = 3, // createContainer has not succeeded
    QVNN_NO_TENSOR = 4, // no tensor of that name
    QVNN_BAD_SHAPE = 5, // a shape the network cannot take
    QVNN_BAD_INPUT = 6, // a conversion the image utility refuses
};

// Precision a container runs at; it must be the model's own element type.
enum QvnnPrecision : int32_t {
    QVNN_PRECISION_FLOAT32 = 0,
    QVNN_PRECISION_INT16_Q14 = 1,
    QVNN_PRECISION_MODEL = 2, // whatever the model holds
};

struct QvnnConfig
{
    int32_t threads = 1; // at least 1; every run uses the calling thread
    int32_t device = 0; // 0: CPU, the only device
    int32_t precision = QVNN_PRECISION_FLOAT32;
    int32_t batch = 1; // at least 1
    int32_t instances = 1; // at least 1
    int32_t reserved[3] = { 0, 0, 0 };
};

static_assert(sizeof(QvnnConfig) == 8 * sizeof(int32_t), "eight int32 settings");

} // namespace QVNN
