// The model reference a bundle holds in place of a network: what is taken and what is
// refused, one fault a row.
#include "FaceModelReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds model references byte by byte and hands them to FaceModelReference::parse, so that a row
// can spoil one part of the layout. That layout is eleven magic bytes (ten letters and a zero), a
// kind byte, a count byte, then for each path a two-byte length, low byte first, and its
// characters. cut and withTail damage a finished reference at its end. The spoiled ones share one
// parameterized test; two plain tests cover what is taken and how other data is told apart.
std::vector<uint8_t> reference(uint8_t kind, const std::vector<std::string> &paths,
                               const std::string &magic = std::string("QVMODELREF", 11))
{
    std::vector<uint8_t> out(magic.begin(), magic.end());
    out.push_back(kind);
    out.push_back(uint8_t(paths.size()));
    for (const std::string &p : paths) {
        out.push_back(uint8_t(p.size() & 0xff));
        out.push_back(uint8_t(p.size() >> 8));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

struct Bad
{
    const char *name;
    std::vector<uint8_t> bytes;
};

class RefusedReference : public testing::TestWithParam<Bad>
{
};

TEST_P(RefusedReference, IsRefusedWithAReason)
{
    FaceModelReference parsed;
    std::string error;
    EXPECT_FALSE(parsed.parse(GetParam().bytes.data(), GetParam().bytes.size(), &error));
    EXPECT_FALSE(error.empty());
    // In path_cut the magic, kind and count are sound and only the path falls short, so a refusal
    // must not leave a half-read result behind.
    EXPECT_TRUE(parsed.paths().empty());
}

// drop must not exceed the size, or the unsigned subtraction wraps. Two bytes off the 13 of a
// reference without paths leave just the magic; one byte off an empty path leaves half of its
// length field.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

std::vector<uint8_t> withTail(std::vector<uint8_t> bytes)
{
    bytes.push_back('x');
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedReference,
    testing::Values(Bad { "empty", {} },
                    Bad { "other_magic", reference(1, { "/a" }, "QVMODELREX") },
                    Bad { "magic_only", std::vector<uint8_t>(11, 0) },
                    Bad { "no_kind", cut(reference(1, {}), 2) },
                    Bad { "unknown_kind", reference(3, { "/a" }) },
                    Bad { "no_path", reference(1, {}) },
                    Bad { "three_cascades", reference(1, { "/a", "/b", "/c" }) },
                    Bad { "two_predictors", reference(2, { "/a", "/b" }) },
                    Bad { "empty_path", reference(2, { "" }) },
                    Bad { "path_cut", cut(reference(2, { "/usr/share/x" }), 3) },
                    Bad { "length_cut", cut(reference(2, { "" }), 1) },
                    Bad { "zero_in_path", reference(2, { std::string("/a\0b", 4) }) },
                    Bad { "too_long", reference(2, { std::string(4097, 'a') }) },
                    Bad { "trailing_byte", withTail(reference(2, { "/a" })) }),
    [](const testing::TestParamInfo<Bad> &info) { return std::string(info.param.name); });

TEST(FaceModelReference, CascadesAndAPredictorAreTakenWithTheirPaths)
{
    FaceModelReference parsed;
    std::string error;
    const std::vector<uint8_t> cascades
        = reference(1, { "/usr/share/opencv4/front.xml", "/usr/share/opencv4/side.xml" });
    ASSERT_TRUE(parsed.parse(cascades.data(), cascades.size(), &error)) << error;
    EXPECT_EQ(parsed.kind(), FaceModelReference::Kind::FaceCascades);
    EXPECT_EQ(parsed.paths(),
              (std::vector<std::string> { "/usr/share/opencv4/front.xml",
                                          "/usr/share/opencv4/side.xml" }));
    // 4096 is accepted where the too_long row's 4097 is refused, which pins the limit. Reusing
    // parsed also shows that a second parse replaces the cascade paths: had it appended, front()
    // would still be the first of them.
    const std::vector<uint8_t> predictor = reference(2, { std::string(4096, 'p') });
    ASSERT_TRUE(parsed.parse(predictor.data(), predictor.size(), &error)) << error;
    EXPECT_EQ(parsed.kind(), FaceModelReference::Kind::LandmarkPredictor);
    EXPECT_EQ(parsed.paths().front().size(), 4096u);
}

TEST(FaceModelReference, ANetworkIsNoReference)
{
    const char network[] = "QVNN\1\0\0\0";
    EXPECT_FALSE(FaceModelReference::looksLikeReference(network, sizeof network));
    // Twenty is more than the eleven magic bytes, so a length check alone would not turn the null
    // pointer away.
    EXPECT_FALSE(FaceModelReference::looksLikeReference(nullptr, 20));
}

} // namespace
