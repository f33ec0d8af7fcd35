// Engine utilities: files, text, template substitution, shader text, frame stepping and
// typed JSON reads.
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "engine/AeShaderText.h"
#include "engine/AeUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Checks the helpers mostly through tables of rows, each pairing an input with its exact expected
// output, and through round trips such as scramble and unscramble. The file tests create their
// input with writeFile in the temporary directory and read it back. The blur shader test takes its
// expected numbers from gaussianWeights, which has its own test just before it. The JSON tests
// share a fixture that parses one object and captures log lines, so they can tell a silent default
// from a reported one.
std::string tempPath(const char *name)
{
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

// ASSERT_NE returns from the enclosing function, which must therefore be void. It ends only this
// helper, and the calling test carries on.
void writeFile(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps the byte count exact on platforms that would otherwise translate line
    // ends.
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(AeFiles, ReadsWholeFileWithTerminatorAndSize)
{
    const std::string path = tempPath("whole.bin");
    // The length is passed because construction from the bare literal would stop at the embedded
    // zero and give only "ab".
    const std::string bytes("ab\0cd", 5);
    writeFile(path, bytes);

    // The reader hands over ownership of a buffer that is released with std::free, not delete.
    std::unique_ptr<char, decltype(&std::free)> text(readFileText(path.c_str()), &std::free);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "ab");

    // An impossible starting value proves that the size is really written.
    int64_t size = -7;
    std::unique_ptr<char, decltype(&std::free)> data(readFileData(path.c_str(), size), &std::free);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string(data.get(), 5), bytes);
    // Index 5 is one past the file's bytes, so the buffer must hold size + 1 bytes for the
    // terminator.
    EXPECT_EQ(data.get()[5], '\0');
    EXPECT_TRUE(fileExists(path.c_str()));
}

TEST(AeFiles, MissingFileGivesNullAndZeroSize)
{
    const std::string path = tempPath("does-not-exist.bin");
    // Starts nonzero so that the test sees the failure path reset it to 0.
    int64_t size = 99;
    EXPECT_EQ(readFileData(path.c_str(), size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(readFileText(path.c_str()), nullptr);
    EXPECT_FALSE(fileExists(path.c_str()));
    EXPECT_EQ(readFileText(nullptr), nullptr);
}

TEST(AeText, EnsureTrailingSlash)
{
    // An empty path stays empty, since a slash would turn it into the root directory. A backslash
    // already counts as a trailing separator.
    const struct
    {
        const char *in;
        const char *out;
    } rows[] = {
        { "", "" }, { "dir\\", "dir\\" }, { "dir/", "dir/" }, { "dir", "dir/" }, { "/a/b", "/a/b/" }
    };
    for (const auto &row : rows) {
        std::string path = row.in;
        ensureTrailingSlash(path);
        EXPECT_EQ(path, row.out) << "input \"" << row.in << "\"";
    }
}

TEST(AeText, SplitKeepsOnlyNonEmptyRuns)
{
    // The delimiters form a set of characters, not one separator string: ",;" splits at either.
    // With an empty set the whole text is one token.
    const struct
    {
        const char *text;
        const char *delimiters;
        std::vector<std::string> tokens;
    } rows[] = {
        { ",,a,,b;c;;", ",;", { "a", "b", "c" } },
        { "one", ",", { "one" } },
        { "", ",", {} },
        { ",,,", ",", {} },
        { "a b\tc", " \t", { "a", "b", "c" } },
        { "abc", "", { "abc" } },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(splitString(row.text, row.delimiters), row.tokens)
            << "text \"" << row.text << "\"";
    }
}

TEST(AeText, ReplaceAllContinuesAfterInsertedText)
{
    std::string text = "a-b-c";
    // The replacement contains the pattern, so the search must go on behind the inserted text.
    // Restarting inside it would keep finding new matches.
    replaceAll(text, "-", "--");
    EXPECT_EQ(text, "a--b--c");

    text = "aaa";
    replaceAll(text, "a", "ba");
    EXPECT_EQ(text, "bababa");

    text = "unchanged";
    // An empty pattern matches at every position, so it has to be refused for the call to leave
    // the text alone.
    replaceAll(text, "", "x");
    EXPECT_EQ(text, "unchanged");
}

TEST(AeTemplateBytes, ScrambleIsAPermutationThatUnscrambleUndoes)
{
    // Each of the 256 byte values appears once, so a set of 256 afterwards means that none was
    // lost or doubled.
    std::vector<unsigned char> bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    const std::vector<unsigned char> original = bytes;

    scrambleTemplate(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Without this check a scramble that did nothing would pass the round trip below.
    EXPECT_NE(bytes, original);
    EXPECT_EQ(std::set<unsigned char>(bytes.begin(), bytes.end()).size(), 256u);

    unscrambleTemplate(bytes.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(bytes, original);
}

TEST(AeShaderText, RewritesGlslEsForDesktop)
{
    // A varying becomes "out" in the vertex stage but "in" in the fragment stage, and precision
    // qualifiers disappear. A precision statement is removed without its newline, which leaves the
    // blank line after the version. The fragColor declaration follows the vTextureCoord input.
    const struct
    {
        const char *name;
        AeShaderStage stage;
        const char *in;
        const char *out;
    } rows[] = {
        { "vertex qualifiers", AeShaderStage::Vertex,
          "attribute highp vec4 aPosition;\nvarying lowp vec2 vTextureCoord;\n",
          "#version 130\nin vec4 aPosition;\nout vec2 vTextureCoord;\n" },
        { "fragment precision highp", AeShaderStage::Fragment,
          "precision highp float;\nvarying vec2 vTextureCoord;\nvoid "
          "main(){gl_FragColor=vec4(1.0);}",
          "#version 130\n\nin vec2 vTextureCoord;\nout vec4 fragColor;\nvoid "
          "main(){fragColor=vec4(1.0);}" },
        { "fragment precision mediump", AeShaderStage::Fragment,
          "precision mediump float;\nvarying lowp vec2 vTextureCoord;\n",
          "#version 130\n\nin vec2 vTextureCoord;\nout vec4 fragColor;\n" },
        { "fragment without vTextureCoord", AeShaderStage::Fragment,
          "varying vec2 vOther;\nvoid main(){gl_FragColor=vec4(0.0);}",
          "#version 130\nin vec2 vOther;\nvoid main(){fragColor=vec4(0.0);}" },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(convertShaderToDesktop(row.in, row.stage), row.out) << row.name;
    }
}

TEST(AeShaderText, GaussianWeightsSumToOneWithCentreOnce)
{
    // No taps or a zero sigma gives null instead of an array.
    EXPECT_EQ(gaussianWeights(1.0f, 0), nullptr);
    EXPECT_EQ(gaussianWeights(0.0f, 3), nullptr);
    for (int n : { 1, 2, 5, 9 }) {
        std::unique_ptr<float[]> w(gaussianWeights(2.0f, n));
        ASSERT_TRUE(w);
        // The array holds half of a symmetric kernel: w[0] is the centre, and each later weight
        // serves the taps at +i and -i, hence the factor 2.
        double sum = w[0];
        for (int i = 1; i < n; ++i) {
            sum += 2.0 * w[i];
            EXPECT_LT(w[i], w[i - 1]);
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << "n = " << n;
    }
    // sigma 1, n 2: raw weights 1 and e^-0.5, S = 1 + 2 e^-0.5.
    std::unique_ptr<float[]> w(gaussianWeights(1.0f, 2));
    // In numbers s is about 2.213, so the weights are about 0.452 and 0.274, and 0.452 + 2 x 0.274
    // is 1.
    const double s = 1.0 + 2.0 * std::exp(-0.5);
    EXPECT_NEAR(w[0], 1.0 / s, 1e-6);
    EXPECT_NEAR(w[1], std::exp(-0.5) / s, 1e-6);
}

TEST(AeShaderText, BlurShaderPairsNeighbouringTaps)
{
    std::string text;
    buildGaussianBlurShader(text, 2.0f, 4);
    // One centre read, the pair (1, 2) and the single tap at 3.
    EXPECT_EQ(countOf(text, "texture2D("), 5u);
    std::unique_ptr<float[]> w(gaussianWeights(2.0f, 4));
    // One linearly filtered read between texels 1 and 2 replaces two reads if it sits nearer the
    // heavier one. For sigma 2 the raw weights are about 0.882 and 0.607, so the offset is 1 +
    // 0.607 / 1.489, about 1.407.
    char pairOffset[32];
    std::snprintf(pairOffset, sizeof pairOffset, "uStep * %.6f;", 1.0 + w[2] / (w[1] + w[2]));
    EXPECT_NE(text.find(pairOffset), std::string::npos) << text;
    EXPECT_NE(text.find("uStep * 3.000000;"), std::string::npos) << text;
    // The filtered read returns the weighted mean of both texels, so it is scaled by the sum of
    // their weights.
    char pairWeight[32];
    std::snprintf(pairWeight, sizeof pairWeight, "* %.6f;", static_cast<double>(w[1] + w[2]));
    EXPECT_NE(text.find(pairWeight), std::string::npos) << text;

    // Every number is written with six decimals (the zero offset vector aside).
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
        // A dot without a digit before it is a member access or swizzle, not a number.
        if (dot == 0 || !std::isdigit(static_cast<unsigned char>(text[dot - 1]))) {
            continue;
        }
        size_t digits = 0;
        // This stops at the end of the text at the latest, because reading a std::string at its
        // size gives a null character.
        while (std::isdigit(static_cast<unsigned char>(text[dot + 1 + digits]))) {
            ++digits;
        }
        // The digit count matters here, since a full "0.000000" also begins with "0.0".
        if (text.compare(dot - 1, 3, "0.0") == 0 && digits == 1) {
            continue;
        }
        EXPECT_EQ(digits, 6u) << text.substr(dot - 1, digits + 2);
    }

    // The fifth weight costs no extra read: tap 4 joins tap 3, which stood alone before.
    buildGaussianBlurShader(text, 2.0f, 5);
    EXPECT_EQ(countOf(text, "texture2D("), 5u); // pairs (1, 2) and (3, 4)
}

TEST(AeFrames, StepFrameIndexAtItsEdges)
{
    // Mode 1 stops at the last frame and mode 2 falls back to frame 0; once past the end neither
    // writes next. Other modes loop: 9 of 4 frames shows 9 mod 4 = 1 and then 2. A negative frame
    // restarts at 0 rather than wrapping.
    const struct
    {
        const char *name;
        int frame;
        int count;
        int mode;
        int shown;
        int next; // -5: left as it was
    } rows[] = {
        { "hold: inside", 2, 4, 1, 2, 3 },
        { "hold: last frame keeps next", 3, 4, 1, 3, -5 },
        { "hold: past the end", 9, 4, 1, 3, -5 },
        { "once then first: inside", 3, 4, 2, 3, 0 },
        { "once then first: past the end", 4, 4, 2, 0, -5 },
        { "loop", 9, 4, 0, 1, 2 },
        { "loop: unknown mode", 4, 4, 7, 0, 1 },
        { "no frames", 5, 0, 0, 0, -5 },
        { "negative frame", -3, 4, 0, 0, 1 },
    };
    for (const auto &row : rows) {
        int frame = row.frame;
        int next = -5;
        stepFrameIndex(frame, row.count, row.mode, next);
        EXPECT_EQ(frame, row.shown) << row.name;
        EXPECT_EQ(next, row.next) << row.name;
    }
}

TEST(AeFrames, PingPongRunsBackAndForth)
{
    // Four frames make a cycle of eight in which both end frames show twice. In the second half
    // the shown frame is 7 - f, so 5 gives 2, and 9 wraps to 1.
    const int expected[] = { 0, 1, 2, 3, 3, 2, 1, 0, 0, 1 };
    for (int f = 0; f < 10; ++f) {
        int frame = f;
        int next = 0;
        stepFrameIndex(frame, 4, AePlayPingPong, next);
        EXPECT_EQ(frame, expected[f]) << "frame number " << f;
    }
}

// Parses a fresh document for each test and collects what the readers log.
class AeJsonRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = cJSON_Parse(R"({"Num": 42, "frac": 2.7, "str": "17", "padded": " 8 ",
            "bad": "12abc", "word": "abc", "flag": true, "huge": 1e12, "obj": {},
            "real": "0.25", "inf": "1e999", "name": "text",
            "arr2": [1, 2], "mixed": [5, "x", 7, 8], "empty": []})");
        // A fatal failure in SetUp skips the test body, so the tests use m_root without checking
        // it.
        ASSERT_NE(m_root, nullptr);
        setLogSink([this](const char *line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before the fixture does; a later log
        // line would otherwise write to a destroyed m_log.
        setLogSink(nullptr);
        cJSON_Delete(m_root);
    }
    cJSON *m_root = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(AeJsonRead, IntegersFromNumbersAndDecimalStrings)
{
    // A missing key gives the default silently, while a present but unusable value is also logged.
    // Fractions are cut, 2.7 to 2. "12abc" is rejected whole instead of read as 12, and 1e12 does
    // not fit an int.
    const struct
    {
        const char *key;
        int expected;
        bool logged;
    } rows[] = {
        { "num", 42, false }, // names match without regard to case
        { "frac", 2, false },     { "str", 17, false }, { "padded", 8, false },
        { "missing", -1, false }, { "bad", -1, true },  { "word", -1, true },
        { "flag", -1, true },     { "huge", -1, true }, { "obj", -1, true },
    };
    for (const auto &row : rows) {
        // Cleared for each row, or one logged row would make all later ones look logged.
        m_log.clear();
        EXPECT_EQ(jsonGetInt(m_root, row.key, -1), row.expected) << row.key;
        EXPECT_EQ(!m_log.empty(), row.logged) << row.key;
    }
    EXPECT_EQ(jsonGetInt(nullptr, "num", 3), 3);
    EXPECT_EQ(jsonGetInt(m_root, nullptr, 3), 3);
}

TEST_F(AeJsonRead, DoublesFromNumbersAndStrings)
{
    // Text that overflows a double, such as "1e999", gives the default and not infinity.
    const struct
    {
        const char *key;
        double expected;
    } rows[] = { { "frac", 2.7 },     { "real", 0.25 }, { "padded", 8.0 }, { "word", -1.0 },
                 { "missing", -1.0 }, { "inf", -1.0 },  { "flag", -1.0 } };
    for (const auto &row : rows) {
        EXPECT_DOUBLE_EQ(jsonGetDouble(m_root, row.key, -1.0), row.expected) << row.key;
    }
}

TEST_F(AeJsonRead, StringsOnlyFromStrings)
{
    EXPECT_STREQ(jsonGetString(m_root, "NAME"), "text");
    // A number is not converted to text; a wrong type gives null just as a missing key does.
    EXPECT_EQ(jsonGetString(m_root, "num"), nullptr);
    EXPECT_EQ(jsonGetString(m_root, "missing"), nullptr);
}

TEST_F(AeJsonRead, FloatArraysKeepOutputsForMissingElements)
{
    float a = -1, b = -1, c = -1, d = -1;
    jsonGetFloat4(cJSON_GetObjectItem(m_root, "arr2"), a, b, c, d);
    EXPECT_EQ(std::vector<float>({ a, b, c, d }), std::vector<float>({ 1, 2, -1, -1 }));

    a = b = c = d = -1;
    // Elements keep their positions: "x" leaves b untouched, 7 still goes to c, and the surplus 8
    // is ignored.
    jsonGetFloat3(cJSON_GetObjectItem(m_root, "mixed"), a, b, c);
    EXPECT_EQ(std::vector<float>({ a, b, c }), std::vector<float>({ 5, -1, 7 }));

    a = b = -1;
    jsonGetFloat2(cJSON_GetObjectItem(m_root, "empty"), a, b);
    // Null and a value that is not an array are accepted and change nothing.
    jsonGetFloat2(nullptr, a, b);
    jsonGetFloat2(cJSON_GetObjectItem(m_root, "num"), a, b);
    EXPECT_EQ(std::vector<float>({ a, b }), std::vector<float>({ -1, -1 }));
}
