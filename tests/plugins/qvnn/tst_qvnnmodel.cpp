// Model blobs: a good one loads, every malformed one is refused before anything is read
// out of bounds.
#include "QvnnManager.h"
#include "QvnnModel.h"
#include "support/qvnn/QvnnModelBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace QVNN;
using qvnntest::QvnnModelBuilder;

namespace {

// input (1,1,4,4) -> conv 3x3 pad 1 with bias -> relu -> output
std::vector<uint8_t> smallModel()
{
    // Tensors are numbered in the order they are added: input 0, w 1, b 2, mid 3, output 4. The
    // offsets in the malformed cases depend on this order and on the lengths of the names, so a
    // change here means working those out again.
    QvnnModelBuilder b(qvnntest::Float32);
    const uint16_t in = b.tensor("input", qvnntest::Input, 1, 1, 4, 4);
    const uint16_t w = b.constant("w", 1, 1, 3, 3, std::vector<float>(9, 0.5f));
    const uint16_t bias = b.constant("b", 1, 1, 1, 1, { 1.0f });
    const uint16_t mid = b.tensor("mid", qvnntest::Activation, 1, 1, 4, 4);
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 4, 4);
    // The padding of 1 on both axes keeps the size: 4 + 2 - 3 + 1 = 4, which matches the shape
    // declared for mid.
    b.op(qvnntest::Conv2d, { in, w, bias }, mid, { 1, 1 });
    b.op(qvnntest::Relu, { mid }, out);
    return b.blob();
}

// Writes the blob's current length into bytes 8 to 11, lowest byte first: 300 becomes 2c 01 00 00.
// The blob must hold at least 12 bytes, as nothing here checks it.
void setSize(std::vector<uint8_t> &blob)
{
    const uint32_t size = uint32_t(blob.size());
    for (int i = 0; i < 4; ++i)
        blob[8 + i] = uint8_t(size >> (8 * i));
}

// The parsed model is dropped on return; only the verdict and the error text, if asked for, reach
// the caller.
bool loads(const std::vector<uint8_t> &blob, std::string *error = nullptr)
{
    QvnnModel model;
    return QvnnModel::parse(blob.data(), blob.size(), &model, error);
}

} // namespace

TEST(QvnnModel, AWellFormedModelLoadsAndRuns)
{
    const std::vector<uint8_t> blob = smallModel();
    std::string error;
    ASSERT_TRUE(loads(blob, &error)) << error;
    QvnnManager manager;
    // The order matters: the buffer is loaded first, then a container is created, and only then
    // are there tensors to fill and a network to run.
    ASSERT_EQ(manager.createFromModelBuffer(blob.data(), unsigned(blob.size())), 0);
    ASSERT_EQ(manager.createContainer(QvnnConfig { 1, 0, 0, 1, 1, 0, 0, 0 }), QVNN_OK);
    QvnnTensor *input = manager.getIntputTensor("input");
    ASSERT_NE(input, nullptr);
    // A null name selects the input, here the only one. The name of an output is not found among
    // the inputs, even though such a tensor exists.
    EXPECT_EQ(manager.getIntputTensor(nullptr), input);
    EXPECT_EQ(manager.getIntputTensor("output"), nullptr);
    auto *data = static_cast<float *>(input->setInternalData());
    for (int i = 0; i < 16; ++i)
        data[i] = 1.0f;
    ASSERT_EQ(manager.runNetModel(), QVNN_OK);
    const QvnnTensor *output = manager.getOutputTensor("output");
    ASSERT_NE(output, nullptr);
    // Corner: four ones of the window inside the picture, times 0.5, plus 1.
    EXPECT_FLOAT_EQ(output->floatData()[0], 3.0f);
    // Element 5 is row 1, column 1, where the whole window lies inside the picture: 9 * 0.5 + 1 =
    // 5.5. Relu leaves it alone because it is positive.
    EXPECT_FLOAT_EQ(output->floatData()[5], 5.5f);
}

// One way to damage the blob of smallModel(): the bytes overwrite what stands at the offset, or
// are appended to the end.
struct Corruption
{
    const char *label;
    // The value size_t(-1) is no position; it asks for the bytes to be appended.
    size_t offset;
    std::vector<uint8_t> bytes;
    // When set, the size field is rewritten after the damage. The trailing byte needs this, as
    // otherwise the blob would also disagree with its declared size.
    bool fixSize;
};

class QvnnMalformed : public testing::TestWithParam<Corruption>
{
};

TEST_P(QvnnMalformed, IsRefused)
{
    std::vector<uint8_t> blob = smallModel();
    const Corruption &c = GetParam();
    if (c.offset == size_t(-1)) {
        blob.insert(blob.end(), c.bytes.begin(), c.bytes.end());
    } else {
        for (size_t i = 0; i < c.bytes.size(); ++i)
            blob[c.offset + i] = c.bytes[i];
    }
    if (c.fixSize)
        setSize(blob);
    std::string error;
    EXPECT_FALSE(loads(blob, &error));
    // A refusal must also give a reason, so an empty error text counts as a failure.
    EXPECT_FALSE(error.empty());
    QvnnManager manager;
    // The same blob goes through the manager, which must hold nothing usable after the failed
    // load: creating a container reports that there is no model, and running reports that there is
    // no container.
    EXPECT_NE(manager.createFromModelBuffer(blob.data(), unsigned(blob.size())), 0);
    EXPECT_EQ(manager.createContainer(QvnnConfig {}), QVNN_NO_MODEL);
    EXPECT_EQ(manager.runNetModel(), QVNN_NO_CONTAINER);
}

// Offsets in smallModel(): header 20 bytes; tensor 0 "input" name length at 20, role at
// 26, type at 27, dims at 28; tensor 1 "w" starts at 44.
INSTANTIATE_TEST_SUITE_P(
    Blobs, QvnnMalformed,
    testing::Values(Corruption { "magic", 0, { 'X' }, false },
                    Corruption { "version", 4, { 2 }, false },
                    Corruption { "declared size larger", 8, { 0xff }, false },
                    Corruption { "trailing bytes", size_t(-1), { 0 }, true },
                    Corruption { "tensor count huge", 12, { 0xff, 0xff, 0xff, 0x7f }, false },
                    Corruption { "op count zero", 16, { 0 }, false },
                    Corruption { "name runs past the end", 20, { 0xff }, false },
                    Corruption { "unknown role", 26, { 9 }, false },
                    Corruption { "mixed element type", 27, { 1 }, false },
                    Corruption { "zero dimension", 28, { 0, 0, 0, 0 }, false },
                    Corruption { "negative dimension", 32, { 0xff, 0xff, 0xff, 0xff }, false },
                    Corruption { "huge dimension", 40, { 0, 0, 0, 0x40 }, false },
                    Corruption { "weights no longer constant", 46, { 0 }, false }),
    [](const testing::TestParamInfo<Corruption> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the spaces in
        // a label are replaced: "op count zero" becomes op_count_zero.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(QvnnModel, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> full = smallModel();
    // The loop starts with the empty blob and stops one byte short of the full one, which is valid
    // and would load.
    for (size_t length = 0; length < full.size(); ++length) {
        // Each prefix both as it is and with its size field made to agree.
        std::vector<uint8_t> prefix(full.begin(), full.begin() + long(length));
        EXPECT_FALSE(loads(prefix)) << "length " << length;
        // The size field ends at byte 11, so a shorter prefix has no room for setSize() to write
        // to.
        if (length >= 12) {
            setSize(prefix);
            EXPECT_FALSE(loads(prefix)) << "length " << length << " size fixed";
        }
    }
}

TEST(QvnnModel, OpsThatReadOrWriteTheWrongTensorsAreRefused)
{
    struct Case
    {
        const char *label;
        std::vector<uint16_t> inputs;
        uint16_t output;
    };
    // The tensors below are input 0, output 1 and late 2, so 7 and 9 lie outside the table. The
    // last case names a tensor that exists but is only written by the second op.
    for (const Case &c :
         { Case { "input index out of range", { 7 }, 1 },
           Case { "output index out of range", { 0 }, 9 }, Case { "writes the input", { 0 }, 0 },
           Case { "reads before made", { 2 }, 1 } }) {
        QvnnModelBuilder b(qvnntest::Float32);
        b.tensor("input", qvnntest::Input, 1, 1, 2, 2);
        b.tensor("output", qvnntest::Output, 1, 1, 2, 2);
        b.tensor("late", qvnntest::Activation, 1, 1, 2, 2);
        b.op(qvnntest::Copy, c.inputs, c.output);
        // This op gives tensor 2 a producer, so that "reads before made" is wrong in its order
        // alone.
        b.op(qvnntest::Copy, { 0 }, 2);
        EXPECT_FALSE(loads(b.blob())) << c.label;
    }
    // Two outputs are declared but the single op writes only tensor 1, so the orphan would never
    // receive a value.
    QvnnModelBuilder neverMade(qvnntest::Float32);
    neverMade.tensor("input", qvnntest::Input, 1, 1, 2, 2);
    neverMade.tensor("output", qvnntest::Output, 1, 1, 2, 2);
    neverMade.tensor("orphan", qvnntest::Output, 1, 1, 2, 2);
    neverMade.op(qvnntest::Copy, { 0 }, 1);
    EXPECT_FALSE(loads(neverMade.blob()));
}

TEST(QvnnModel, RandomDamageNeverReadsOutOfBounds)
{
    // Run under AddressSanitizer: whatever the bytes, parse answers without a stray read.
    const std::vector<uint8_t> full = smallModel();
    // The fixed seed repeats the same sequence of damage on each run, so a failure can be
    // reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> position(0, full.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 500; ++round) {
        // Each round starts from the intact model, so damage does not pile up over the 500 rounds.
        std::vector<uint8_t> blob = full;
        // Positions may repeat and a byte may be given the value it already had, so a blob can
        // have fewer than three changed bytes.
        for (int n = 0; n < 3; ++n)
            blob[position(random)] = uint8_t(value(random));
        std::vector<uint8_t> exact(blob); // an exactly sized heap block
        // Neither loading nor refusing is asserted, as either can be right for a damaged blob. The
        // steps below are chained so that each runs only if the one before it succeeded.
        QvnnManager manager;
        // A damaged shape may still be a valid (large) network: run only the small ones.
        if (manager.createFromModelBuffer(exact.data(), unsigned(exact.size())) == 0
            && manager.createContainer(QvnnConfig { 1, 0, 2, 1, 1, 0, 0, 0 }) == QVNN_OK
            && manager.getIntputTensor()->elementSize() <= 4096)
            manager.runNetModel();
    }
}

TEST(QvnnModel, ContainerRefusesAPrecisionThatIsNotTheModels)
{
    const std::vector<uint8_t> blob = smallModel();
    QvnnManager manager;
    ASSERT_EQ(manager.createFromModelBuffer(blob.data(), unsigned(blob.size())), 0);
    // The third field is the precision: 1 asks for Q14, which this float model does not have.
    EXPECT_EQ(manager.createContainer(QvnnConfig { 1, 0, 1, 1, 1, 0, 0, 0 }), QVNN_BAD_CONFIG);
    // A refused container leaves no tensors behind, so even the default input is null.
    EXPECT_EQ(manager.getIntputTensor(), nullptr);
    // The loaded model survives the refusal, and the same manager can try again without loading it
    // anew. The value 2 is accepted for a float model, as 0 is elsewhere.
    EXPECT_EQ(manager.createContainer(QvnnConfig { 1, 0, 2, 1, 1, 0, 0, 0 }), QVNN_OK);
}
