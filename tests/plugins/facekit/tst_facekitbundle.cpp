// The kit's model bundle: parsing of good and broken bundles (each read into a buffer of
// its exact size, so a read past the end shows under AddressSanitizer), the detector
// stage's load codes, and the stored model path.
#include "FaceKitBundle.h"
#include "FaceKitModelPath.h"
#include "HeadPoseEstimator.h"
#include "QvFaceDetect.h"

#include <QvnnManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bundles are looked up in the folder named by FACEKIT_BUNDLES, or in the working directory when
// the variable is unset.
std::string bundlePath(const std::string &name)
{
    const char *dir = std::getenv("FACEKIT_BUNDLES");
    return std::string(dir ? dir : ".") + "/" + name;
}

std::vector<uint8_t> readBundle(const std::string &name)
{
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, which needs a function returning void. A failed read is recorded
    // and the vector is returned as it stands, so the callers still check the size or the parse
    // code before they use the bytes.
    EXPECT_EQ(FaceKitBundle::readFile(bundlePath(name).c_str(), &bytes), FaceKitBundle::Ok) << name;
    return bytes;
}

// Parses a copy held in a block of exactly its size (a null block for no bytes).
int parseExact(const std::vector<uint8_t> &bytes, FaceKitBundle *bundle)
{
    if (bytes.empty())
        return bundle->parse(nullptr, 0);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    const int code = bundle->parse(exact.get(), bytes.size());
    if (code == FaceKitBundle::Ok) {
        // The views must lie inside the block.
        EXPECT_GE(bundle->detectorModel(), exact.get());
        EXPECT_LE(bundle->alignmentModel() + bundle->alignmentSize(), exact.get() + bytes.size());
    }
    // The block is freed on return, so after a good parse the bundle's pointers are stale; callers
    // may use only the returned code.
    return code;
}

struct MalformedCase
{
    // The name serves twice, as the file name under malformed/ and as the test's name, so it may
    // hold only letters, digits and underscores.
    const char *name;
    int parseCode;
    int detectorCode; // -1: not reached
};

class MalformedBundle : public ::testing::TestWithParam<MalformedCase>
{
};

// Parses the bundle and, only when that succeeds, hands its detector model to the detector stage,
// so a case can fail at either step with that step's own code.
TEST_P(MalformedBundle, AnswersItsCodeAndReadsNothingOutside)
{
    const MalformedCase &c = GetParam();
    const std::vector<uint8_t> bytes = readBundle(std::string("malformed/") + c.name + ".bundle");
    FaceKitBundle bundle;
    // Exactly the bundle's size (none at all for the empty one).
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    // memcpy must not be given a null pointer even for zero bytes, and an empty vector may return
    // one. An array new of size zero still gives a non-null block, so the empty case here differs
    // from the null block in parseExact.
    if (!bytes.empty())
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    const int code = bundle.parse(exact.get(), bytes.size());
    EXPECT_EQ(code, c.parseCode);
    if (code != FaceKitBundle::Ok) {
        // A refused bundle must offer no view at all, not even of the detector when only the part
        // after it is broken.
        EXPECT_EQ(bundle.detectorModel(), nullptr);
        EXPECT_EQ(bundle.alignmentModel(), nullptr);
        return;
    }
    QvFaceDetect detector;
    EXPECT_EQ(detector.load(bundle.detectorModel(), bundle.detectorSize()), c.detectorCode);
    EXPECT_EQ(detector.isLoaded(), c.detectorCode == 0);
}

// Three groups: refused by the parser (4), parsed but refused by the detector stage (0, 2), and
// accepted by both (0, 0). alignment_not_a_model belongs to the last one because this test never
// loads the alignment model.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedBundle,
    ::testing::Values(
        MalformedCase { "empty", 4, -1 }, MalformedCase { "header_short", 4, -1 },
        MalformedCase { "magic_unterminated", 4, -1 }, MalformedCase { "magic_other", 4, -1 },
        MalformedCase { "detector_past_end", 4, -1 }, MalformedCase { "detector_size_huge", 4, -1 },
        MalformedCase { "alignment_size_missing", 4, -1 },
        MalformedCase { "alignment_size_cut", 4, -1 },
        MalformedCase { "alignment_past_end", 4, -1 },
        MalformedCase { "alignment_size_huge", 4, -1 },
        MalformedCase { "detector_not_a_model", 0, 2 }, MalformedCase { "detector_empty", 0, 2 },
        // Our engine refuses a model without an input when it loads it.
        MalformedCase { "detector_without_input", 0, 2 },
        MalformedCase { "alignment_not_a_model", 0, 0 }, MalformedCase { "trailing_bytes", 0, 0 }),
    [](const ::testing::TestParamInfo<MalformedCase> &info) { return info.param.name; });

TEST(FaceKitBundle, FixtureGivesBothModelsAndTheReservedBytes)
{
    const std::vector<uint8_t> bytes = readBundle("fixture.bundle");
    // 72 is the 68 bytes before the detector model plus the 4 bytes between the two models.
    ASSERT_GT(bytes.size(), 72u);
    FaceKitBundle bundle;
    ASSERT_EQ(bundle.parse(bytes.data(), bytes.size()), FaceKitBundle::Ok);
    EXPECT_EQ(bundle.detectorModel(), bytes.data() + 68);
    // With a detector of 100 bytes, for example, the alignment model would start at 172. The sum
    // reaching bytes.size() shows that nothing follows it in the fixture.
    EXPECT_EQ(68 + bundle.detectorSize() + 4 + bundle.alignmentSize(), bytes.size());
    EXPECT_EQ(bundle.alignmentModel(), bytes.data() + 72 + bundle.detectorSize());
    EXPECT_EQ(std::memcmp(bundle.detectorModel(), "QVNN", 4), 0);
    EXPECT_EQ(std::memcmp(bundle.alignmentModel(), "QVNN", 4), 0);
    // The generator fills the reserved field with 0, 1, ... 31.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(bundle.reserved()[i], i);
}

TEST(FaceKitBundle, TheFixtureAlignerEmitsAFrontalFace)
{
    const std::vector<uint8_t> bytes = readBundle("fixture.bundle");
    FaceKitBundle bundle;
    ASSERT_EQ(bundle.parse(bytes.data(), bytes.size()), FaceKitBundle::Ok);
    QVNN::QvnnManager aligner;
    ASSERT_EQ(aligner.createFromModelBuffer(bundle.alignmentModel(), bundle.alignmentSize()), 0);
    QVNN::QvnnConfig config;
    config.precision = QVNN::QVNN_PRECISION_MODEL;
    ASSERT_EQ(aligner.createContainer(config), QVNN::QVNN_OK);
    QVNN::QvnnTensor *input = aligner.getIntputTensor(nullptr);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->width, 112);
    EXPECT_EQ(input->height, 112);
    // The input tensor is not filled before the run, so the expected points must not depend on its
    // contents.
    ASSERT_EQ(aligner.runNetModel(), QVNN::QVNN_OK);
    QVNN::QvnnTensor *output = aligner.getOutputTensor("output");
    ASSERT_NE(output, nullptr);
    // 196 values are 98 points of x and y. The highest point read below is 82, whose y is s[165],
    // so this check covers the unchecked reads in take.
    ASSERT_EQ(output->elementSize(), 196u);
    const float *s = static_cast<const float *>(output->setInternalData());

    // The landmarks the pose reads come straight from these network points.
    const int straight[][2]
        = { { 16, 16 }, { 52, 60 }, { 55, 64 }, { 58, 68 }, { 61, 72 }, { 84, 76 }, { 90, 82 } };
    // Room for 106 landmarks of x and y. Those not taken from the network stay at 0.5, which also
    // passes the range check below.
    std::vector<float> points(212, 0.5f);
    auto take = [&](int landmark, int networkPoint) {
        points[size_t(2 * landmark)] = s[2 * networkPoint];
        points[size_t(2 * landmark + 1)] = s[2 * networkPoint + 1];
    };
    // For the pair { 58, 68 }, points[116] and points[117] receive s[136] and s[137].
    for (const auto &pair : straight)
        take(pair[0], pair[1]);
    // Landmarks 33 to 37 keep their number, 38 to 42 come from network points 42 to 46, and 43 to
    // 51 from 51 to 59. With the seven pairs above that makes 26 landmarks.
    for (int lm = 33; lm <= 37; ++lm)
        take(lm, lm);
    for (int lm = 38; lm <= 42; ++lm)
        take(lm, lm + 4);
    for (int lm = 43; lm <= 51; ++lm)
        take(lm, lm + 8);
    for (float v : points) {
        EXPECT_GT(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    HeadPoseEstimator pose;
    ASSERT_EQ(pose.solve(points.data(), 112, 112), 0);
    // The solver's angles are in radians; the tolerance of 0.5 degrees is about 0.0087 radians.
    const float degrees = 180.0f / 3.1415927f;
    EXPECT_NEAR(pose.yaw() * degrees, 0.0, 0.5);
    EXPECT_NEAR(pose.roll() * degrees, 0.0, 0.5);
    EXPECT_NEAR(pose.pitch() * degrees, 0.0, 0.5);
}

TEST(FaceKitBundle, EveryCutOfAGoodBundleIsRefused)
{
    const std::vector<uint8_t> bytes = readBundle("malformed/detector_without_input.bundle");
    ASSERT_FALSE(bytes.empty());
    FaceKitBundle bundle;
    ASSERT_EQ(parseExact(bytes, &bundle), FaceKitBundle::Ok);
    // Tries each shorter prefix, from no bytes to one byte short. This needs a bundle without
    // surplus bytes at its end, since one with trailing bytes could lose the last of them and
    // still parse.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        ASSERT_EQ(parseExact(cut, &bundle), FaceKitBundle::BadBundle) << length;
    }
}

TEST(FaceKitBundle, AGoodParseAfterAFailedOneWorks)
{
    const std::vector<uint8_t> bad = readBundle("malformed/alignment_past_end.bundle");
    const std::vector<uint8_t> good = readBundle("fixture.bundle");
    FaceKitBundle bundle;
    ASSERT_EQ(bundle.parse(good.data(), good.size()), FaceKitBundle::Ok);
    // The bundle still holds views from the first parse here, so the failed parse has to clear
    // them and not just leave them alone.
    EXPECT_EQ(bundle.parse(bad.data(), bad.size()), FaceKitBundle::BadBundle);
    EXPECT_EQ(bundle.detectorModel(), nullptr);
    EXPECT_EQ(bundle.detectorSize(), 0u);
    ASSERT_EQ(bundle.parse(good.data(), good.size()), FaceKitBundle::Ok);
    EXPECT_NE(bundle.detectorModel(), nullptr);
}

TEST(FaceKitBundle, ReadFileReportsAMissingFile)
{
    // Bytes put in beforehand show that a failed read empties the vector.
    std::vector<uint8_t> bytes { 1, 2, 3 };
    EXPECT_EQ(FaceKitBundle::readFile(bundlePath("no_such.bundle").c_str(), &bytes),
              FaceKitBundle::CannotOpen);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(FaceKitBundle::readFile(nullptr, &bytes), FaceKitBundle::CannotOpen);
    // A folder opens but cannot be read.
    EXPECT_EQ(FaceKitBundle::readFile(bundlePath("malformed").c_str(), &bytes),
              FaceKitBundle::CannotOpen);
    // An empty file is read without error; refusing it is left to the parser, which answers 4 in
    // the table above.
    EXPECT_EQ(FaceKitBundle::readFile(bundlePath("malformed/empty.bundle").c_str(), &bytes),
              FaceKitBundle::Ok);
    EXPECT_TRUE(bytes.empty());
}

TEST(QvFaceDetectLoad, AGoodLoadAfterAFailedOneWorks)
{
    // This bundle parses, because the parser does not check that the models can be loaded; the
    // refusal comes from the detector.
    const std::vector<uint8_t> bad = readBundle("malformed/detector_not_a_model.bundle");
    const std::vector<uint8_t> good = readBundle("fixture.bundle");
    FaceKitBundle badBundle, goodBundle;
    ASSERT_EQ(badBundle.parse(bad.data(), bad.size()), FaceKitBundle::Ok);
    ASSERT_EQ(goodBundle.parse(good.data(), good.size()), FaceKitBundle::Ok);
    QvFaceDetect detector;
    EXPECT_EQ(detector.load(badBundle.detectorModel(), badBundle.detectorSize()),
              QvFaceDetect::ModelRefused);
    EXPECT_FALSE(detector.isLoaded());
    EXPECT_EQ(detector.load(goodBundle.detectorModel(), goodBundle.detectorSize()),
              QvFaceDetect::Ok);
    EXPECT_TRUE(detector.isLoaded());
    // A second load on a loaded detector keeps what it has.
    EXPECT_EQ(detector.load(badBundle.detectorModel(), badBundle.detectorSize()), QvFaceDetect::Ok);
    // The load above answered Ok for bytes that were refused earlier, so Ok from a loaded detector
    // does not mean that the new model was taken.
    EXPECT_TRUE(detector.isLoaded());
}

struct PathCase
{
    const char *name;
    size_t length; // of a path of 'p' characters
    int code;
};

class ModelPath : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(ModelPath, StoresWholeOrRefusesKeepingTheOldPath)
{
    const PathCase &c = GetParam();
    FaceKitModelPath stored;
    // With a path already in place, a refusal can be told apart from storing a shortened path or
    // clearing the old one.
    ASSERT_EQ(stored.set("/old/bundle.bin"), 0);
    // Exactly the path's bytes and its NUL, so a look past the NUL shows under ASan.
    std::unique_ptr<char[]> path(new char[c.length + 1]);
    std::memset(path.get(), 'p', c.length);
    path[c.length] = '\0';
    EXPECT_EQ(stored.set(path.get()), c.code);
    if (c.code == 0)
        EXPECT_EQ(std::string(stored.path()), std::string(path.get()));
    else
        EXPECT_STREQ(stored.path(), "/old/bundle.bin");
}

// 511 characters and the NUL fill 512 bytes, the most that is kept. The casts are needed because
// 0x80001001 does not fit a signed 32-bit int and brace initialization rejects the narrowing.
INSTANTIATE_TEST_SUITE_P(Table, ModelPath,
                         ::testing::Values(PathCase { "empty", 0, 0 }, PathCase { "short", 12, 0 },
                                           PathCase { "longestKept", 511, 0 },
                                           PathCase { "oneTooLong", 512, int(0x80001001u) },
                                           PathCase { "muchTooLong", 4000, int(0x80001001u) }),
                         [](const ::testing::TestParamInfo<PathCase> &info) {
                             return info.param.name;
                         });

TEST(FaceKitModelPath, RefusesNull)
{
    FaceKitModelPath stored;
    EXPECT_EQ(stored.set(nullptr), FaceKitModelPath::Refused);
    EXPECT_TRUE(stored.isEmpty());
}

} // namespace
