// The custom shader effect's "config.json" as read, bad input included, and the maths
// that turns spectrum bands into texture bytes.
#include "effects/AeCustomerConfig.h"
#include "effects/AeCustomerEffect.h"
#include "engine/AeLog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Gathers every log line in m_log, so a test can check what the parser reported as well as what it
// returned. No GL context is needed.
class AeCustomerConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to take it out again; a line logged
        // later would otherwise write to a destroyed object.
        setLogSink([this](const char *line) { m_log.emplace_back(line); });
    }
    void TearDown() override { setLogSink(nullptr); }

    bool Logged(const std::string &text) const
    {
        for (const std::string &line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> m_log;
};

// The text may be null: that is one of the inputs the parser must refuse.
struct BadRow
{
    const char *name;
    const char *text;
};

void PrintTo(const BadRow &row, std::ostream *os)
{
    *os << row.name;
}

class AeCustomerConfigBad : public AeCustomerConfigTest,
                            public ::testing::WithParamInterface<BadRow>
{
};

} // namespace

TEST_P(AeCustomerConfigBad, IsRefusedAndLeavesTheConfigAlone)
{
    // The config is filled beforehand because an empty one could not show whether a refused text
    // had cleared or overwritten it.
    AeCustomerConfig config;
    config.hasFragment = true;
    config.fragment = "kept";
    EXPECT_FALSE(parseCustomerConfig(GetParam().text, config));
    EXPECT_TRUE(config.hasFragment);
    EXPECT_EQ(config.fragment, "kept");
}

// The last two rows are valid JSON and are refused because their top level is not an object.
INSTANTIATE_TEST_SUITE_P(Rows, AeCustomerConfigBad,
                         ::testing::Values(BadRow { "Null", nullptr }, BadRow { "Empty", "" },
                                           BadRow { "Truncated", R"({"vertex":"a",)" },
                                           BadRow { "TopLevelArray", R"([{"vertex":"a"}])" },
                                           BadRow { "TopLevelNumber", "12" }),
                         [](const ::testing::TestParamInfo<BadRow> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(AeCustomerConfigTest, ReadsShadersAndEveryParameterType)
{
    // "Vertex", "NM" and "TY" are spelled in another case than the other keys, so this text also
    // checks that keys are matched without regard to case.
    const char *text = R"({"Vertex":"v text","fragment":"f text","params":[
        {"nm":"uFloat","ty":1,"v":0.25},
        {"nm":"uStep","ty":2,"v":[2,3]},
        {"nm":"uThree","ty":3,"v":[1,2,3]},
        {"nm":"uColour","ty":4,"v":[0.1,0.2,0.3,0.4]},
        {"nm":"uPicture","ty":7,"v":"pic.png"},
        {"nm":"uTime","ty":8,"v":-1},
        {"nm":"uBig","ty":8,"v":6000000000},
        {"nm":"uBands","ty":9,"v":1},
        {"nm":"uSky","ty":10,"v":"sky/face","ext":"png"},
        {"nm":"uSkyJpg","ty":10,"v":"sky/face"},
        {"nm":"uGram","ty":11},
        {"NM":"uDecay","TY":12},
        {"nm":"uOther","ty":5,"v":3}]})";
    AeCustomerConfig config;
    ASSERT_TRUE(parseCustomerConfig(text, config));
    EXPECT_EQ(config.vertex, "v text");
    EXPECT_EQ(config.fragment, "f text");
    ASSERT_TRUE(config.hasParams);
    // All 13 entries are kept in the order of the list, among them the last one, whose type 5 has
    // no value checked here. The indexes below rely on that order.
    ASSERT_EQ(config.params.size(), 13u);
    const auto &p = config.params;
    EXPECT_FLOAT_EQ(p[0].numbers[0], 0.25f);
    EXPECT_FLOAT_EQ(p[1].numbers[1], 3.0f);
    EXPECT_FLOAT_EQ(p[2].numbers[2], 3.0f);
    EXPECT_FLOAT_EQ(p[3].numbers[3], 0.4f);
    EXPECT_EQ(p[4].file, "pic.png");
    EXPECT_EQ(p[5].integer, -1);
    // Six thousand million does not fit in 32 bits, so the value has to stay 64 bits wide from the
    // parser to the field.
    EXPECT_EQ(p[6].integer, 6000000000LL);
    EXPECT_EQ(p[7].integer, 1);
    EXPECT_EQ(p[8].file, "sky/face");
    EXPECT_EQ(p[8].extension, "png");
    // A cube map without "ext" gets "jpg", and below, a type 11 entry without "v" reads as 0.
    EXPECT_EQ(p[9].extension, "jpg");
    EXPECT_EQ(p[10].integer, 0);
    EXPECT_EQ(p[11].name, "uDecay");
    EXPECT_FLOAT_EQ(p[11].numbers[0], -1.0f) << "a decay rate without a value is -1";
    EXPECT_EQ(p[12].type, 5);
}

TEST_F(AeCustomerConfigTest, SkipsParametersWithoutANameAndLogsThem)
{
    // The four bad entries lack a name, have an empty one, have a number for one, and are no
    // object at all. The logged number is the place in the file's list, so the plain string is
    // parameter 3 even though nothing before it was kept.
    const char *text = R"({"params":[{"ty":1,"v":2},{"nm":"","ty":1},{"nm":7,"ty":1},"text",
        {"nm":"uKept","ty":1,"v":5}]})";
    AeCustomerConfig config;
    ASSERT_TRUE(parseCustomerConfig(text, config));
    ASSERT_EQ(config.params.size(), 1u);
    EXPECT_EQ(config.params[0].name, "uKept");
    EXPECT_TRUE(Logged("parameter 0 has no \"nm\""));
    EXPECT_TRUE(Logged("parameter 3 has no \"nm\""));
}

TEST_F(AeCustomerConfigTest, WithoutParamsTheListIsNotReplaced)
{
    AeCustomerConfig config;
    ASSERT_TRUE(parseCustomerConfig(R"({"fragment":5})", config));
    EXPECT_FALSE(config.hasParams);
    EXPECT_FALSE(config.hasFragment) << "a shader that is not text replaces nothing";
    // The same config is parsed into again. A "params" that is present but not an array still
    // counts as given, and yields an empty list.
    ASSERT_TRUE(parseCustomerConfig(R"({"params":{}})", config));
    EXPECT_TRUE(config.hasParams);
    EXPECT_TRUE(config.params.empty());
}

TEST(AeSpectrumBands, SmoothingFollowsTheDecayRate)
{
    // With a decay of 0.5 per second and 0.2 s gone, a band may fall by 0.1, so 0.9 goes to 0.8
    // and not straight to 0.1. A negative decay, the parser's value when none is given, turns the
    // smoothing off.
    const struct
    {
        const char *name;
        float previous;
        float fresh;
        float decay;
        double seconds;
        float want;
    } rows[] = {
        { "fall held back by the decay", 0.9f, 0.1f, 0.5f, 0.2, 0.8f },
        { "a jump above the decay rises by a fifth of it", 0.1f, 0.9f, 0.5f, 0.2, 0.1f },
        { "a small rise is taken", 0.5f, 0.6f, 0.5f, 0.2, 0.6f },
        { "no decay leaves the new value", 0.9f, 0.1f, -1.0f, 0.2, 0.1f },
        { "a second or more since leaves the new value", 0.9f, 0.1f, 0.5f, 1.0, 0.1f },
    };
    for (const auto &row : rows) {
        // The band goes in as the new value and is overwritten with the smoothed one; the previous
        // value is only read.
        float band = row.fresh;
        smoothSpectrumBands(&band, &row.previous, 1, row.decay, row.seconds);
        EXPECT_NEAR(band, row.want, 1e-6) << row.name;
    }
}

TEST(AeSpectrumBands, BytesAreTheLowBitsOfTheEighthPower)
{
    // The product is cut to an integer, not rounded, and then its low eight bits are kept. A band
    // above 1 therefore wraps instead of stopping at 255: 1096 - 4 x 256 = 72.
    const float bands[5] = { 0.0f, 1.0f, 0.5f, 0.917f, 1.2f };
    uint8_t bytes[5] = {};
    spectrumBandBytes(bands, bytes, 5);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0); // 0.5^8 x 255 = 0.996
    EXPECT_EQ(bytes[3], 127); // 0.917^8 x 255 = 127.5
    EXPECT_EQ(bytes[4], 1096 & 0xFF); // 1.2^8 x 255 = 1096.5
}
