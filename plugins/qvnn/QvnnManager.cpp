/*
 * Runs a parsed model as a list of ops over a list of tensors. m_tensors is built in the order of
 * m_model.tensors, so the indexes stored in the ops address both lists, and the two must stay in
 * step. A model has to be loaded before a container is made, and a container has to exist before
 * tensors can be fetched, resized or run. inferShapes passes shapes through the ops, and
 * runNetModel later follows the same order with the data.
 */
#include "QvnnManager.h"

#include "QvnnOps.h"

#include <cstring>

namespace QVNN {

QvnnManager::QvnnManager() = default;

QvnnManager::~QvnnManager() = default;

int QvnnManager::createFromModelBuffer(const void *data, unsigned size)
{
    // The old model goes before the new one is parsed, so a refused blob leaves the manager with
    // no model at all.
    releaseModel();
    if (!QvnnModel::parse(data, size, &m_model, &m_lastError))
        return QVNN_NO_MODEL;
    m_hasModel = true;
    return QVNN_OK;
}

QvnnErrCode QvnnManager::createContainer(const QvnnConfig &config)
{
    // Frees the tensors of the previous container even if the new configuration is refused, so
    // pointers handed out by getIntputTensor and getOutputTensor end here.
    releaseContainer();
    if (!m_hasModel) {
        m_lastError = "no model";
        return QVNN_NO_MODEL;
    }
    // Nothing is converted: the setting has to name the type the model holds. The default,
    // FLOAT32, is refused for an Int16Q14 model, which needs INT16_Q14 or MODEL.
    const bool precisionFits = config.precision == QVNN_PRECISION_MODEL
        || (config.precision == QVNN_PRECISION_FLOAT32 && m_model.type == QvnnDataType::Float32)
        || (config.precision == QVNN_PRECISION_INT16_Q14 && m_model.type == QvnnDataType::Int16Q14);
    if (config.threads < 1 || config.device != 0 || config.batch < 1 || config.instances < 1
        || !precisionFits) {
        m_lastError = "configuration does not fit the model";
        return QVNN_BAD_CONFIG;
    }
    for (const QvnnTensorDecl &decl : m_model.tensors) {
        auto tensor = std::make_unique<QvnnTensor>();
        tensor->name = decl.name;
        tensor->dataType = decl.type;
        // Op outputs take the shape their op gives them (inferShapes).
        if (decl.role == QvnnTensorRole::Input || decl.role == QvnnTensorRole::Constant)
            tensor->reshape(decl.batch, decl.channel, decl.height, decl.width);
        if (decl.role == QvnnTensorRole::Constant) {
            if (decl.type == QvnnDataType::Float32)
                std::memcpy(tensor->floatData(), decl.floatData.data(),
                            decl.floatData.size() * sizeof(float));
            else
                std::memcpy(tensor->q14Data(), decl.q14Data.data(),
                            decl.q14Data.size() * sizeof(int16_t));
        }
        m_tensors.push_back(std::move(tensor));
    }
    m_fixtureTurns.assign(m_model.ops.size(), 0);
    // releaseContainer does not touch m_lastError, so the reason set by inferShapes survives the
    // clean-up.
    if (!inferShapes()) {
        releaseContainer();
        return QVNN_BAD_SHAPE;
    }
    return QVNN_OK;
}

// One pass in op order is enough, because the parser refuses an op that reads a tensor before it
// is made. On failure the outputs of earlier ops have already been reshaped, and the caller has to
// undo that.
bool QvnnManager::inferShapes()
{
    for (size_t i = 0; i < m_model.ops.size(); ++i) {
        const QvnnOpDecl &op = m_model.ops[i];
        const QvnnTensor &first = *m_tensors[op.inputs[0]];
        QvnnTensor *output = m_tensors[op.output].get();
        bool fits = true;
        switch (op.kind) {
        case QvnnOpKind::Conv2d:
            fits = conv2dShape(first, *m_tensors[op.inputs[1]], op.params[0], op.params[1], output);
            break;
        case QvnnOpKind::Add:
            // Add does not broadcast: (1, 8, 4, 4) plus (1, 8, 1, 1) is refused.
            fits = first.sameShape(*m_tensors[op.inputs[1]]);
            output->reshape(first.batch, first.channel, first.height, first.width);
            break;
        case QvnnOpKind::Relu:
        case QvnnOpKind::Copy:
        case QvnnOpKind::Fixture:
            output->reshape(first.batch, first.channel, first.height, first.width);
            break;
        }
        if (!fits) {
            m_lastError = "op " + std::to_string(i) + ": shapes do not fit";
            return false;
        }
    }
    return true;
}

QvnnErrCode QvnnManager::resizeTensor(int batch, int channel, int height, int width,
                                      const char *name)
{
    QvnnTensor *input = getIntputTensor(name);
    if (!input)
        return m_tensors.empty() ? QVNN_NO_CONTAINER : QVNN_NO_TENSOR;
    const int64_t elements = int64_t(batch) * channel * height * width;
    if (batch < 1 || channel < 1 || height < 1 || width < 1 || elements > kMaxTensorElements) {
        m_lastError = "input shape out of range";
        return QVNN_BAD_SHAPE;
    }
    const QvnnTensor previous = *input;
    input->reshape(batch, channel, height, width);
    if (!inferShapes()) {
        // The network cannot take that shape: keep the one it had.
        *input = previous;
        // Puts back the outputs that the failed pass had already reshaped. The old shape passed
        // before, so the result is not checked, and m_lastError keeps the reason of the first
        // pass.
        inferShapes();
        return QVNN_BAD_SHAPE;
    }
    return QVNN_OK;
}

// Without a container the loop does not run and the answer is null. Where a null name could match
// several tensors, the first in model order wins.
QvnnTensor *QvnnManager::findTensor(const char *name, QvnnTensorRole role)
{
    for (size_t i = 0; i < m_tensors.size(); ++i) {
        if (m_model.tensors[i].role != role)
            continue;
        if (!name || m_tensors[i]->name == name)
            return m_tensors[i].get();
    }
    return nullptr;
}

QvnnTensor *QvnnManager::getIntputTensor(const char *name)
{
    return findTensor(name, QvnnTensorRole::Input);
}

QvnnTensor *QvnnManager::getOutputTensor(const char *name)
{
    return findTensor(name, QvnnTensorRole::Output);
}

// Shapes are not checked here; inferShapes settled them when the container was made or last
// resized.
QvnnErrCode QvnnManager::runNetModel()
{
    if (m_tensors.empty()) {
        m_lastError = "no container";
        return QVNN_NO_CONTAINER;
    }
    for (size_t i = 0; i < m_model.ops.size(); ++i) {
        const QvnnOpDecl &op = m_model.ops[i];
        const QvnnTensor &first = *m_tensors[op.inputs[0]];
        QvnnTensor *output = m_tensors[op.output].get();
        switch (op.kind) {
        case QvnnOpKind::Conv2d:
            conv2d(first, *m_tensors[op.inputs[1]],
                   op.inputs.size() > 2 ? m_tensors[op.inputs[2]].get() : nullptr, op.params[0],
                   op.params[1], output);
            break;
        case QvnnOpKind::Relu:
            relu(first, output);
            break;
        case QvnnOpKind::Add:
            add(first, *m_tensors[op.inputs[1]], output);
            break;
        case QvnnOpKind::Copy:
            copy(first, output);
            break;
        case QvnnOpKind::Fixture: {
            // A reference, so the turn carries over to the next run: with three inputs, successive
            // runs copy 0, 1, 2, then 0 again. A new container starts at 0; resizeTensor leaves
            // the turn alone.
            size_t &turn = m_fixtureTurns[i];
            copy(*m_tensors[op.inputs[turn]], output);
            turn = (turn + 1) % op.inputs.size();
            break;
        }
        }
    }
    return QVNN_OK;
}

void QvnnManager::releaseModel()
{
    // The tensors go first because they are looked up through the indexes of m_model.
    releaseContainer();
    m_model = QvnnModel();
    m_hasModel = false;
}

void QvnnManager::releaseContainer()
{
    m_tensors.clear();
    m_fixtureTurns.clear();
}

} // namespace QVNN
