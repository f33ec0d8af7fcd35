// One inference engine object per model: load the model blob, make a container, then
// fill the input tensor, run and read the outputs, all on the calling thread.
#pragma once

#include "QvnnConfig.h"
#include "QvnnModel.h"
#include "QvnnTensor.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace QVNN {

class QvnnManager
{
public:
    QvnnManager();
    ~QvnnManager();

    QvnnManager(const QvnnManager &) = delete;
    QvnnManager &operator=(const QvnnManager &) = delete;

    // 0 when the blob is a model we can run; non-zero (the blob refused) otherwise.
    int createFromModelBuffer(const void *data, unsigned size);
    // Makes the tensors at their stored shapes; the precision must be the model's.
    QvnnErrCode createContainer(const QvnnConfig &config);
    // Reshapes an input tensor (null name: the first input) and every tensor after it.
    QvnnErrCode resizeTensor(int batch, int channel, int height, int width,
                             const char *name = nullptr);
    // Null name: the first input or output.  Null when there is no such tensor.
    QvnnTensor *getIntputTensor(const char *name = nullptr);
    QvnnTensor *getOutputTensor(const char *name = nullptr);
    QvnnErrCode runNetModel();
    void releaseModel();
    void releaseContainer();

    // Why the last call failed, for the console.
    const std::string &lastError() const { return m_lastError; }

private:
    QvnnTensor *findTensor(const char *name, QvnnTensorRole role);
    bool inferShapes();

    bool m_hasModel = false;
    QvnnModel m_model;
    std::vector<std::unique_ptr<QvnnTensor>> m_tensors; // empty without a container
    std::vector<size_t> m_fixtureTurns; // per op: the next scripted tensor
    std::string m_lastError;
};

} // namespace QVNN
