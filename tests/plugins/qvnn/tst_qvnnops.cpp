// The interpreter's operations against direct loops, in float and in Q14.
#include "QvnnManager.h"
#include "support/qvnn/QvnnModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace QVNN;
using qvnntest::QvnnModelBuilder;

namespace {

// Sizes in the order batch, channel, height, width, the same order in which the builder takes
// them.
struct Shape
{
    int n, c, h, w;
    // The first factor is widened, so the whole product is computed in size_t and not in int.
    size_t count() const { return size_t(n) * c * h * w; }
};

// Direct convolution over an explicitly zero-padded copy: a different road from the
// interpreter's bounds checks.
std::vector<double> referenceConv(const std::vector<double> &in, Shape s,
                                  const std::vector<double> &weights, int oc, int kh, int kw,
                                  const std::vector<double> &bias, int ph, int pw, Shape *out)
{
    // The padded size counts both edges: a 7 x 9 plane with padding 1 becomes 9 x 11.
    const int ph2 = s.h + 2 * ph;
    const int pw2 = s.w + 2 * pw;
    std::vector<double> padded(size_t(s.n) * s.c * ph2 * pw2, 0.0);
    // Each plane is copied ph rows down and pw columns to the right; what is not written keeps its
    // zero and forms the border.
    for (int n = 0; n < s.n; ++n)
        for (int c = 0; c < s.c; ++c)
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    padded[((size_t(n) * s.c + c) * ph2 + y + ph) * pw2 + x + pw]
                        = in[((size_t(n) * s.c + c) * s.h + y) * s.w + x];
    *out = Shape { s.n, oc, ph2 - kh + 1, pw2 - kw + 1 };
    // The output has one element for each place where the kernel fits entirely inside the padded
    // plane. For 9 x 11 and a 3 x 3 kernel that is 7 x 9, so the loops below need no bounds
    // checks.
    std::vector<double> result(out->count(), 0.0);
    for (int n = 0; n < out->n; ++n)
        for (int o = 0; o < oc; ++o)
            for (int y = 0; y < out->h; ++y)
                for (int x = 0; x < out->w; ++x) {
                    // An empty vector means no bias; otherwise there is one value for each output
                    // channel.
                    double sum = bias.empty() ? 0.0 : bias[size_t(o)];
                    // Every output channel sums over all input channels, each with its own kernel.
                    // The kernel is applied as stored, without being flipped.
                    for (int c = 0; c < s.c; ++c)
                        for (int ky = 0; ky < kh; ++ky)
                            for (int kx = 0; kx < kw; ++kx)
                                sum += padded[((size_t(n) * s.c + c) * ph2 + y + ky) * pw2 + x + kx]
                                    * weights[((size_t(o) * s.c + c) * kh + ky) * kw + kx];
                    result[((size_t(n) * oc + o) * out->h + y) * out->w + x] = sum;
                }
    return result;
}

// Loads the blob, then creates the container, and returns the pointer it was given. The precision
// must suit the blob: the tests here pass 0 for float and 1 for Q14. Failed checks do not stop the
// calling test, but they print the manager's last error.
QvnnManager *load(QvnnManager *manager, const std::vector<uint8_t> &blob, int precision)
{
    EXPECT_EQ(manager->createFromModelBuffer(blob.data(), unsigned(blob.size())), 0)
        << manager->lastError();
    EXPECT_EQ(manager->createContainer(QvnnConfig { 1, 0, precision, 1, 1, 0, 0, 0 }), QVNN_OK)
        << manager->lastError();
    return manager;
}

// One convolution to compare: the input shape, the number of output channels, then kernel and
// padding, each with height before width.
struct ConvCase
{
    const char *label;
    Shape input;
    int outChannels, kh, kw, ph, pw;
    bool bias;
};

class QvnnConv : public testing::TestWithParam<ConvCase>
{
};

} // namespace

TEST_P(QvnnConv, FloatMatchesTheDirectLoop)
{
    const ConvCase &c = GetParam();
    // The seed is fixed, and the draws come in a set order: weights, bias, then input. The bias is
    // drawn even for cases that leave it out.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    // Weights are laid out by output channel, input channel, row and column, the order in which
    // referenceConv() indexes them.
    std::vector<float> weights(size_t(c.outChannels) * c.input.c * c.kh * c.kw);
    std::vector<float> bias(size_t(c.outChannels));
    for (float &v : weights)
        v = value(random);
    for (float &v : bias)
        v = value(random);
    QvnnModelBuilder b(qvnntest::Float32);
    const uint16_t in
        = b.tensor("input", qvnntest::Input, c.input.n, c.input.c, c.input.h, c.input.w);
    const uint16_t w = b.constant("w", c.outChannels, c.input.c, c.kh, c.kw, weights);
    // The bias is an optional third input: without it the op is given just the picture and the
    // weights.
    std::vector<uint16_t> inputs { in, w };
    if (c.bias)
        inputs.push_back(b.constant("b", 1, c.outChannels, 1, 1, bias));
    // The declared 1 x 1 x 1 x 1 is only a placeholder. The output must take its real size from
    // the op, which the shape checks below confirm.
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Conv2d, inputs, out, { c.ph, c.pw });
    QvnnManager manager;
    load(&manager, b.blob(), 0);

    QvnnTensor *input = manager.getIntputTensor();
    ASSERT_NE(input, nullptr);
    // The inputs are kept as doubles for the reference, but each is drawn as a float, so both
    // sides compute from exactly the same numbers.
    std::vector<double> inputValues(c.input.count());
    for (size_t i = 0; i < inputValues.size(); ++i)
        input->floatData()[i] = float(inputValues[i] = value(random));
    ASSERT_EQ(manager.runNetModel(), QVNN_OK);

    Shape expectedShape {};
    const std::vector<double> expected = referenceConv(
        inputValues, c.input, std::vector<double>(weights.begin(), weights.end()), c.outChannels,
        c.kh, c.kw, c.bias ? std::vector<double>(bias.begin(), bias.end()) : std::vector<double>(),
        c.ph, c.pw, &expectedShape);
    const QvnnTensor *output = manager.getOutputTensor("output");
    // These checks are fatal on purpose: with a wrong shape, the loop over the expected elements
    // could run past the end of the output.
    ASSERT_EQ(output->batch, expectedShape.n);
    ASSERT_EQ(output->channel, expectedShape.c);
    ASSERT_EQ(output->height, expectedShape.h);
    ASSERT_EQ(output->width, expectedShape.w);
    // The output is stored in float while the reference sums in double, so they agree within a
    // tolerance, not bit for bit.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(output->floatData()[i], expected[i], 1e-4) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, QvnnConv,
    testing::Values(ConvCase { "same3x3", { 1, 2, 7, 9 }, 3, 3, 3, 1, 1, true },
                    ConvCase { "valid1x5", { 1, 1, 4, 8 }, 2, 1, 5, 0, 0, false },
                    ConvCase { "batch2", { 2, 3, 5, 5 }, 2, 3, 3, 1, 1, true },
                    ConvCase { "rowMean", { 1, 1, 32, 60 }, 1, 1, 60, 0, 0, false }),
    [](const testing::TestParamInfo<ConvCase> &info) { return std::string(info.param.label); });

TEST(QvnnQ14, ConvRoundsHalfUpAndSaturates)
{
    // One input element times one weight: the result is x * w / 16384 rounded half up.
    struct Case
    {
        // All four are raw Q14 integers, where 16384 stands for 1.0.
        int16_t x, w, bias, expected;
    };
    const Case cases[] = {
        { 16384, 16384, 0, 16384 }, // 1.0 * 1.0
        { 1, 8192, 0, 1 }, // 0.5 unit rounds up
        { -1, 8192, 0, 0 }, // -0.5 unit rounds up to 0
        { 3, 8192, 0, 2 }, // 1.5 -> 2
        { -3, 8192, 0, -1 }, // -1.5 -> -1
        { 1, 8191, 0, 0 }, // just under half
        { 32767, 32767, 0, 32767 }, // 65534 units saturates
        { -32768, 32767, 0, -32768 },
        { 100, 16384, 32, 132 }, // bias at the tensor's scale
        { 32000, 16384, 32000, 32767 }, // bias pushes past the top
    };
    // Half up means adding one half and rounding down: -3 * 8192 / 16384 is -1.5, plus 0.5 gives
    // -1. Rounding halves away from zero would give -2 instead.
    for (const Case &c : cases) {
        QvnnModelBuilder b(qvnntest::Q14);
        const uint16_t in = b.tensor("input", qvnntest::Input, 1, 1, 1, 1);
        const uint16_t w = b.constantQ14("w", 1, 1, 1, 1, { c.w });
        const uint16_t bias = b.constantQ14("b", 1, 1, 1, 1, { c.bias });
        const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
        // With one element, a 1 x 1 kernel and no padding, the op reduces to one product plus the
        // bias.
        b.op(qvnntest::Conv2d, { in, w, bias }, out, { 0, 0 });
        QvnnManager manager;
        load(&manager, b.blob(), 1);
        manager.getIntputTensor()->q14Data()[0] = c.x;
        ASSERT_EQ(manager.runNetModel(), QVNN_OK);
        EXPECT_EQ(manager.getOutputTensor()->q14Data()[0], c.expected)
            << "x=" << c.x << " w=" << c.w << " bias=" << c.bias;
    }
}

TEST(QvnnQ14, ConvSumsInWideIntegersBeforeRounding)
{
    // Nine products that each round to 0 but sum to one full unit and a half.
    QvnnModelBuilder b(qvnntest::Q14);
    const uint16_t in = b.tensor("input", qvnntest::Input, 1, 1, 3, 3);
    // Each product is 1 * 2731 / 16384, about 0.17 of a unit. Rounding each one before adding
    // would give 0, so the expected 2 shows that the sum comes first.
    const uint16_t w = b.constantQ14("w", 1, 1, 3, 3, std::vector<int16_t>(9, 2731));
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Conv2d, { in, w }, out, { 0, 0 });
    QvnnManager manager;
    load(&manager, b.blob(), 1);
    for (int i = 0; i < 9; ++i)
        manager.getIntputTensor()->q14Data()[i] = 1;
    manager.runNetModel();
    // 9 * 2731 = 24579 units of 2^-28: 1.50018 units of 2^-14 -> 2.
    EXPECT_EQ(manager.getOutputTensor()->q14Data()[0], 2);
}

TEST(QvnnOps, AddReluAndCopyElementByElement)
{
    // The same network runs in both element types; only the precision, the data pointers and the
    // expected sums differ.
    for (const auto type : { qvnntest::Float32, qvnntest::Q14 }) {
        QvnnModelBuilder b(type);
        const uint16_t a = b.tensor("a", qvnntest::Input, 1, 1, 1, 4);
        const uint16_t bIn = b.tensor("b", qvnntest::Input, 1, 1, 1, 4);
        const uint16_t sum = b.tensor("sum", qvnntest::Output, 1, 1, 1, 4);
        const uint16_t rectified = b.tensor("relu", qvnntest::Output, 1, 1, 1, 4);
        const uint16_t copied = b.tensor("copy", qvnntest::Output, 1, 1, 1, 4);
        // The ops form a chain in which an output also serves as the input of the next op, and all
        // three results can still be read afterwards.
        b.op(qvnntest::Add, { a, bIn }, sum);
        b.op(qvnntest::Relu, { sum }, rectified);
        b.op(qvnntest::Copy, { rectified }, copied);
        QvnnManager manager;
        load(&manager, b.blob(), type == qvnntest::Q14 ? 1 : 0);
        // The last two pairs add up to 40000 and -40000, beyond what 16 bits can hold.
        const int av[] = { 5, -20, 30000, -30000 };
        const int bv[] = { 7, 3, 10000, -10000 };
        for (int i = 0; i < 4; ++i) {
            if (type == qvnntest::Q14) {
                manager.getIntputTensor("a")->q14Data()[i] = int16_t(av[i]);
                manager.getIntputTensor("b")->q14Data()[i] = int16_t(bv[i]);
            } else {
                manager.getIntputTensor("a")->floatData()[i] = float(av[i]);
                manager.getIntputTensor("b")->floatData()[i] = float(bv[i]);
            }
        }
        ASSERT_EQ(manager.runNetModel(), QVNN_OK);
        // Q14 sums stop at the ends of the 16-bit range, while float keeps the full sum.
        const int sums16[] = { 12, -17, 32767, -32768 };
        const int sumsFloat[] = { 12, -17, 40000, -40000 };
        for (int i = 0; i < 4; ++i) {
            const int expected = type == qvnntest::Q14 ? sums16[i] : sumsFloat[i];
            // Both element types are read as double, which holds them exactly, so one set of exact
            // comparisons serves both runs.
            const auto read = [&](const char *name) {
                const QvnnTensor *t = manager.getOutputTensor(name);
                return type == qvnntest::Q14 ? double(t->q14Data()[i]) : double(t->floatData()[i]);
            };
            EXPECT_EQ(read("sum"), expected) << i;
            // Relu works on the sum that was already limited: 32767 passes through, and the
            // negative sums become 0.
            EXPECT_EQ(read("relu"), std::max(expected, 0)) << i;
            EXPECT_EQ(read("copy"), std::max(expected, 0)) << i;
        }
    }
}

TEST(QvnnOps, FixtureEmitsItsScriptedTensorsInTurn)
{
    QvnnModelBuilder b(qvnntest::Float32);
    b.tensor("input", qvnntest::Input, 1, 1, 1, 1);
    const uint16_t first = b.constant("first", 1, 1, 1, 2, { 1.0f, 2.0f });
    const uint16_t second = b.constant("second", 1, 1, 1, 2, { 3.0f, 4.0f });
    // The output is declared with one element although the scripted tensors have two; it takes the
    // size of what is emitted.
    const uint16_t out = b.tensor("scores", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Fixture, { first, second }, out);
    QvnnManager manager;
    load(&manager, b.blob(), 0);
    // Each run emits one of the constants, in the order of the op's inputs, and starts again after
    // the last. Three runs over two tensors therefore give first elements of 1, 3 and 1.
    const float expected[] = { 1, 3, 1 };
    for (float value : expected) {
        ASSERT_EQ(manager.runNetModel(), QVNN_OK);
        const QvnnTensor *scores = manager.getOutputTensor("scores");
        ASSERT_EQ(scores->elementSize(), 2u);
        EXPECT_EQ(scores->floatData()[0], value);
    }
}

TEST(QvnnOps, ResizingTheInputReshapesEveryTensorAfterIt)
{
    QvnnModelBuilder b(qvnntest::Q14);
    const uint16_t in = b.tensor("input", qvnntest::Input, 1, 1, 4, 4);
    // The weights are all zero because only shapes are checked here; the network is never run.
    const uint16_t w = b.constantQ14("w", 1, 1, 3, 3, std::vector<int16_t>(9, 0));
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 4, 4);
    b.op(qvnntest::Conv2d, { in, w }, out, { 1, 1 });
    QvnnManager manager;
    load(&manager, b.blob(), 1);
    // The sizes are batch, channel, height and width, so the height of 720 comes before the width
    // of 1366. The null name selects the input.
    ASSERT_EQ(manager.resizeTensor(1, 1, 720, 1366, nullptr), QVNN_OK);
    const QvnnTensor *input = manager.getIntputTensor();
    const QvnnTensor *output = manager.getOutputTensor("output");
    EXPECT_EQ(input->width, 1366);
    EXPECT_EQ(input->height, 720);
    EXPECT_EQ(input->elementSize(), 1366u * 720u);
    // The output follows without a run: with padding 1 and a 3 x 3 kernel, 1366 + 2 - 3 + 1 =
    // 1366.
    EXPECT_EQ(output->width, 1366);
    EXPECT_EQ(output->height, 720);
    EXPECT_EQ(manager.resizeTensor(1, 2, 4, 4, nullptr), QVNN_BAD_SHAPE); // weights take 1 channel
    EXPECT_EQ(manager.getIntputTensor()->width, 1366); // the old shape stays
    // A zero height is refused with the same code as a shape that does not suit the weights.
    EXPECT_EQ(manager.resizeTensor(1, 1, 0, 4, nullptr), QVNN_BAD_SHAPE);
    // An unknown name has its own code, which tells a missing tensor from a bad shape.
    EXPECT_EQ(manager.resizeTensor(1, 1, 4, 4, "nothing"), QVNN_NO_TENSOR);
}
