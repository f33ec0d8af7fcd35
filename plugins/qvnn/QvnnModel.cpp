/*
 * Decodes a model blob and refuses it unless the whole graph holds together. parse reads the
 * header, then the tensor records through readTensor and the op records through readOp, which
 * check lengths, ranges and indexes. Once everything is read, checkOp goes over the ops in order,
 * with a table of the tensors defined so far. QvnnManager uses the op indexes, input counts and
 * parameters without checking them again, so a rule loosened here has to be made up for there.
 */
#include "QvnnModel.h"

#include <cstring>

namespace QVNN {

namespace {

constexpr int64_t kMaxDimension = 1 << 20;
// Four magic bytes and four 32-bit values: version, size, tensor count and op count.
constexpr size_t kHeaderBytes = 20;

// Reads little-endian values; every read checks the bytes left first.
class BlobReader
{
public:
    BlobReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    bool bytes(void *out, size_t count)
    {
        // Compares with the bytes left rather than adding count to m_pos, which could overflow.
        // m_pos does not pass m_size, so the subtraction cannot wrap. A read that does not fit
        // moves nothing: with 2 bytes left, asking for 4 fails and those 2 can still be read.
        if (count > m_size - m_pos)
            return false;
        std::memcpy(out, m_data + m_pos, count);
        m_pos += count;
        return true;
    }
    bool u8(uint8_t *out) { return bytes(out, 1); }
    bool u16(uint16_t *out)
    {
        // Put together byte by byte, so the host's byte order does not matter: 0x34 0x12 gives
        // 0x1234.
        uint8_t b[2];
        if (!bytes(b, 2))
            return false;
        *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool u32(uint32_t *out)
    {
        uint8_t b[4];
        if (!bytes(b, 4))
            return false;
        *out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16)
            | (uint32_t(b[3]) << 24);
        return true;
    }
    bool i32(int32_t *out)
    {
        uint32_t v = 0;
        if (!u32(&v))
            return false;
        // Copies the bits unchanged, so 0xFFFFFFFF becomes -1.
        std::memcpy(out, &v, 4);
        return true;
    }
    size_t left() const { return m_size - m_pos; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(std::string *error, const std::string &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Record layout: name length, name, role, element type, four 32-bit dimensions in the order batch,
// channel, height, width, and the elements only for a constant.
bool readTensor(BlobReader &reader, size_t index, QvnnTensorDecl *tensor, std::string *error)
{
    const std::string where = "tensor " + std::to_string(index) + ": ";
    uint8_t nameLength = 0;
    if (!reader.u8(&nameLength))
        return fail(error, where + "truncated");
    tensor->name.resize(nameLength);
    // A length of 0 is fine: nothing is copied and the tensor has no name.
    if (!reader.bytes(&tensor->name[0], nameLength))
        return fail(error, where + "truncated name");
    uint8_t role = 0;
    uint8_t type = 0;
    if (!reader.u8(&role) || !reader.u8(&type))
        return fail(error, where + "truncated");
    // Checked while still a plain byte, so the cast below cannot yield a role outside the enum.
    if (role > uint8_t(QvnnTensorRole::Constant))
        return fail(error, where + "unknown role");
    if (type > uint8_t(QvnnDataType::Int16Q14))
        return fail(error, where + "unknown element type");
    tensor->role = QvnnTensorRole(role);
    tensor->type = QvnnDataType(type);
    int32_t dims[4] = {};
    for (int32_t &dim : dims) {
        if (!reader.i32(&dim))
            return fail(error, where + "truncated shape");
    }
    int64_t elements = 1;
    for (int32_t dim : dims) {
        if (dim < 1 || dim > kMaxDimension)
            return fail(error, where + "dimension out of range");
        elements *= dim;
        // Tested after each factor, not once at the end. The running product is then within the
        // limit before it is multiplied by at most kMaxDimension, which keeps it from overflowing.
        if (elements > kMaxTensorElements)
            return fail(error, where + "too many elements");
    }
    tensor->batch = dims[0];
    tensor->channel = dims[1];
    tensor->height = dims[2];
    tensor->width = dims[3];
    if (tensor->role != QvnnTensorRole::Constant)
        return true;
    const size_t count = static_cast<size_t>(elements);
    const size_t elementBytes = tensor->type == QvnnDataType::Float32 ? 4 : 2;
    // Checked before the resize below, so a short blob cannot cause a large allocation. With 10
    // bytes left there is room for 2 floats, and a count of 3 is refused.
    if (count > reader.left() / elementBytes)
        return fail(error, where + "constant data truncated");
    if (tensor->type == QvnnDataType::Float32) {
        tensor->floatData.resize(count);
        // The results of these reads can be ignored, because the check above proved that the bytes
        // are there.
        for (float &value : tensor->floatData) {
            uint32_t bits = 0;
            reader.u32(&bits);
            std::memcpy(&value, &bits, 4);
        }
    } else {
        tensor->q14Data.resize(count);
        for (int16_t &value : tensor->q14Data) {
            uint16_t bits = 0;
            reader.u16(&bits);
            std::memcpy(&value, &bits, 2);
        }
    }
    return true;
}

// Record layout: kind, input count, parameter count, the 16-bit input indexes, the 16-bit output
// index, then the 32-bit parameters. An input count of 0 passes here and is refused by checkOp,
// where each kind asks for at least one.
bool readOp(BlobReader &reader, size_t index, size_t tensorCount, QvnnOpDecl *op,
            std::string *error)
{
    const std::string where = "op " + std::to_string(index) + ": ";
    uint8_t kind = 0;
    uint8_t inputCount = 0;
    uint8_t paramCount = 0;
    if (!reader.u8(&kind) || !reader.u8(&inputCount) || !reader.u8(&paramCount))
        return fail(error, where + "truncated");
    if (kind < uint8_t(QvnnOpKind::Conv2d) || kind > uint8_t(QvnnOpKind::Fixture))
        return fail(error, where + "unknown kind");
    op->kind = QvnnOpKind(kind);
    op->inputs.resize(inputCount);
    for (uint16_t &input : op->inputs) {
        if (!reader.u16(&input))
            return fail(error, where + "truncated inputs");
        // From here on the index can be used on the tensor list without another check.
        if (input >= tensorCount)
            return fail(error, where + "input index out of range");
    }
    if (!reader.u16(&op->output))
        return fail(error, where + "truncated output");
    if (op->output >= tensorCount)
        return fail(error, where + "output index out of range");
    op->params.resize(paramCount);
    for (int32_t &param : op->params) {
        if (!reader.i32(&param))
            return fail(error, where + "truncated parameters");
    }
    return true;
}

bool sameShape(const QvnnTensorDecl &a, const QvnnTensorDecl &b)
{
    return a.batch == b.batch && a.channel == b.channel && a.height == b.height
        && a.width == b.width;
}

// Arity, roles and the shapes an op needs of its constants; the output shapes are
// worked out when a container is made.
bool checkOp(const QvnnModel &model, const QvnnOpDecl &op, const std::vector<bool> &defined,
             size_t index, std::string *error)
{
    const std::string where = "op " + std::to_string(index) + ": ";
    for (uint16_t input : op.inputs) {
        // Inputs and constants count as made from the start, other tensors once their op has
        // passed. This fixes the op order and rules out cycles.
        if (!defined[input])
            return fail(error, where + "reads a tensor before it is made");
    }
    const QvnnTensorDecl &output = model.tensors[op.output];
    if (output.role == QvnnTensorRole::Constant || output.role == QvnnTensorRole::Input)
        return fail(error, where + "writes an input or a constant");
    // A tensor has one writer, so a later op cannot replace a value that others were checked
    // against.
    if (defined[op.output])
        return fail(error, where + "writes a tensor made before");
    const size_t inputs = op.inputs.size();
    switch (op.kind) {
    case QvnnOpKind::Conv2d: {
        if ((inputs != 2 && inputs != 3) || op.params.size() != 2)
            return fail(error, where + "conv2d takes x, weights, an optional bias and two pads");
        const QvnnTensorDecl &weights = model.tensors[op.inputs[1]];
        if (weights.role != QvnnTensorRole::Constant)
            return fail(error, where + "conv2d weights must be constant");
        // The batch dimension of the weights counts the output channels: weights of (8, 3, 3, 3)
        // need a bias of (1, 8, 1, 1).
        if (inputs == 3) {
            const QvnnTensorDecl &bias = model.tensors[op.inputs[2]];
            if (bias.role != QvnnTensorRole::Constant || bias.batch != 1
                || bias.channel != weights.batch || bias.height != 1 || bias.width != 1)
                return fail(error, where + "conv2d bias must be a constant of (1, OC, 1, 1)");
        }
        if (op.params[0] < 0 || op.params[1] < 0 || op.params[0] > 64 || op.params[1] > 64)
            return fail(error, where + "conv2d padding out of range");
        return true;
    }
    case QvnnOpKind::Relu:
    case QvnnOpKind::Copy:
        if (inputs != 1 || !op.params.empty())
            return fail(error, where + "takes one input and no parameters");
        return true;
    case QvnnOpKind::Add:
        // Whether the two shapes agree is left to inferShapes, since they can depend on the
        // input's current shape.
        if (inputs != 2 || !op.params.empty())
            return fail(error, where + "add takes two inputs and no parameters");
        return true;
    case QvnnOpKind::Fixture:
        if (inputs < 1 || !op.params.empty())
            return fail(error, where + "fixture takes one or more constants");
        // One shape for all the scripted tensors lets inferShapes look at the first alone, and
        // lets a run switch to the next without reshaping the output.
        for (uint16_t input : op.inputs) {
            const QvnnTensorDecl &scripted = model.tensors[input];
            if (scripted.role != QvnnTensorRole::Constant
                || !sameShape(scripted, model.tensors[op.inputs[0]]))
                return fail(error, where + "fixture inputs must be constants of one shape");
        }
        return true;
    }
    // Each case above returns and readOp has checked the kind, so this is reached only if a kind
    // is added without a case here.
    return fail(error, where + "unknown kind");
}

} // namespace

// The result is built in a local model and moved out at the very end. The target is emptied first,
// so after a failure it holds no tensors or ops, not a half-read graph.
bool QvnnModel::parse(const void *data, size_t size, QvnnModel *model, std::string *error)
{
    *model = QvnnModel();
    if (!data)
        return fail(error, "no model data");
    if (size < kHeaderBytes)
        return fail(error, "shorter than the header");
    BlobReader reader(static_cast<const uint8_t *>(data), size);
    char magic[4] = {};
    uint32_t version = 0;
    uint32_t declaredSize = 0;
    uint32_t tensorCount = 0;
    uint32_t opCount = 0;
    // These five reads cannot fail, as the size was just compared with the header's 20 bytes.
    reader.bytes(magic, 4);
    reader.u32(&version);
    reader.u32(&declaredSize);
    reader.u32(&tensorCount);
    reader.u32(&opCount);
    if (std::memcmp(magic, "QVNN", 4) != 0)
        return fail(error, "not a model (magic)");
    if (version != kModelVersion)
        return fail(error, "unsupported model version " + std::to_string(version));
    // Catches a blob that was cut short or padded before its records are looked at.
    if (declaredSize != size)
        return fail(error,
                    "model size " + std::to_string(declaredSize) + " but " + std::to_string(size)
                        + " bytes given");
    // The smallest tensor and op records bound the counts before anything is allocated.
    if (tensorCount == 0 || tensorCount > 65535 || tensorCount > reader.left() / 19)
        return fail(error, "tensor count out of range");
    // An op takes at least 5 bytes: three count and kind bytes and the output index. A tensor
    // takes at least 19: name length, role, type and 16 bytes of dimensions. The tensor bytes are
    // still unread here, so this is a loose bound; readOp finds a count that is really too high.
    if (opCount == 0 || opCount > reader.left() / 5)
        return fail(error, "op count out of range");

    QvnnModel parsed;
    parsed.tensors.resize(tensorCount);
    for (size_t i = 0; i < tensorCount; ++i) {
        if (!readTensor(reader, i, &parsed.tensors[i], error))
            return false;
    }
    parsed.ops.resize(opCount);
    for (size_t i = 0; i < opCount; ++i) {
        if (!readOp(reader, i, tensorCount, &parsed.ops[i], error))
            return false;
    }
    if (reader.left() != 0)
        return fail(error, "bytes after the last op");

    // The first tensor sets the type for the whole model, and createContainer compares the
    // precision setting with it.
    parsed.type = parsed.tensors[0].type;
    std::vector<bool> defined(tensorCount, false);
    bool hasInput = false;
    for (size_t i = 0; i < tensorCount; ++i) {
        const QvnnTensorDecl &tensor = parsed.tensors[i];
        if (tensor.type != parsed.type)
            return fail(error, "tensor " + std::to_string(i) + ": mixed element types");
        // Names must be unique because findTensor returns the first match. Unnamed tensors may
        // repeat.
        for (size_t j = 0; j < i; ++j) {
            if (parsed.tensors[j].name == tensor.name && !tensor.name.empty())
                return fail(error, "tensor " + std::to_string(i) + ": name used twice");
        }
        if (tensor.role == QvnnTensorRole::Input || tensor.role == QvnnTensorRole::Constant)
            defined[i] = true;
        hasInput = hasInput || tensor.role == QvnnTensorRole::Input;
    }
    if (!hasInput)
        return fail(error, "no input tensor");
    for (size_t i = 0; i < opCount; ++i) {
        if (!checkOp(parsed, parsed.ops[i], defined, i, error))
            return false;
        // Marked only after the op has passed, so an op that reads its own output is refused.
        defined[parsed.ops[i].output] = true;
    }
    // Without this, a tensor that no op writes would reach the container without ever being given
    // a shape.
    for (size_t i = 0; i < tensorCount; ++i) {
        if (!defined[i])
            return fail(error, "tensor " + std::to_string(i) + " is never made");
    }
    *model = std::move(parsed);
    return true;
}

} // namespace QVNN
