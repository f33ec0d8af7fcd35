// QVRtcBeauty loaded by file name and driven the way the RTC SDK drives it, on the host's
// hidden GLX context: templates, parameters and frames through the component record, and
// the library's exported symbols.
#include "AeCpuPicture.h"
#include "AeGLPicture.h"
#include "AeFaceDetectInfo.h"
#include "BeautyParam.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <GL/glew.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <set>
#include <string>

using rtchost::ExportLookup;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;
// The index this component answers to; the tests use 0x7000023 as a foreign one.
constexpr uint32_t kIndex = 0x7000024;
const char *const kName = "OMX.quorvel.beauty.process";

std::string dataDir()
{
    return std::string(requiredEnvPath("TARVIN_TEST_DATA_DIR")) + "/";
}

// Templates the build generates (the filter templates with their look-up tables).
std::string builtDir()
{
    return std::string(requiredEnvPath("AE_BUILT_TEMPLATES")) + "/";
}

// Drives the loaded library on one GL context. Both are made once for the whole suite, while each
// test uploads its own camera texture and makes its own components. The expected pictures are
// computed on the CPU from m_picture, the same picture that was uploaded, and compared with what
// render() reads back.
class BeautyPlugin : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The context comes first because glewInit() needs a current one. Nothing is asserted
        // here: SetUp() checks the results, so every test reports a failed start.
        s_context = new rtchost::OffscreenGlContext(kW, kH);
        if (s_context->isValid()) {
            glewExperimental = GL_TRUE;
            s_glewOk = glewInit() == GLEW_OK;
            // glewInit() can leave a GL error behind; it is drained so that it is not taken for
            // one of a test's own calls.
            while (glGetError() != GL_NO_ERROR) { }
        }
        s_library = new PluginLibrary(requiredEnvPath("QV_BEAUTY_PLUGIN"));
    }
    static void TearDownTestSuite()
    {
        // The library goes first, while the context it has been drawing in still exists.
        delete s_library;
        delete s_context;
        s_library = nullptr;
        s_context = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_context->isValid()) << s_context->errorString();
        ASSERT_TRUE(s_glewOk);
        ASSERT_TRUE(s_library->isLoaded()) << s_library->errorString();
        m_camera = uploadPicture(m_picture);
    }
    // After a set-up that stopped early the name is still 0, which glDeleteTextures() ignores.
    void TearDown() override { glDeleteTextures(1, &m_camera); }

    std::unique_ptr<PluginComponent> makeComponent()
    {
        // The component is built from the library's function table, so it must be destroyed before
        // the library is unloaded at the end of the suite.
        auto component = std::make_unique<PluginComponent>(
            s_library->functions(ExportLookup::Registry), kName);
        EXPECT_TRUE(component->isValid());
        EXPECT_EQ(component->checkComponentName(), OMX_ErrorNone);
        return component;
    }

    // Packs the operand the way the host passes it, a command inside a holder, and sends it as a
    // get or a set. The records live only for the length of the call.
    static OMX_ERRORTYPE command(PluginComponent &component, bool isGet, int32_t kind,
                                 void *operand, uint32_t index = kIndex)
    {
        PluginParamCommand cmd { kind, operand };
        PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &cmd };
        return isGet ? component.getParameter(index, &holder)
                     : component.setParameter(index, &holder);
    }

    static OMX_ERRORTYPE loadEmboss(PluginComponent &component)
    {
        // Kept in a local because the operand stores just a pointer to its text.
        const std::string root = dataDir() + "templates/emboss/";
        QvOMX::BeautyTemplateOperand names { root.c_str(), "description.json" };
        return command(component, false, QvOMX::BeautyParamTemplate, &names);
    }

    // Kind 3 with one of the generated filter templates; a null name only empties the slot.
    static OMX_ERRORTYPE loadFilter(PluginComponent &component, const char *name)
    {
        // Declared outside the operand so that the pointer stays valid during the call. With a
        // null name both operand pointers are null, not pointers to empty strings.
        const std::string root = name != nullptr ? builtDir() + name + "/" : std::string();
        QvOMX::BeautyTemplateOperand names { name != nullptr ? root.c_str() : nullptr,
                                             name != nullptr ? "description.json" : nullptr };
        return command(component, false, QvOMX::BeautyParamFilterTemplate, &names);
    }

    // One camera frame through the component; the texture it answers, read back.
    AeCpuPicture render(PluginComponent &component)
    {
        // The output starts with texture 0, so the check below fails unless the component writes a
        // texture name.
        TextureFrameDesc input { m_camera, kW, kH };
        TextureFrameDesc output { 0, 0, 0 };
        EXPECT_EQ(component.processTexture(&input, &output), OMX_ErrorNone);
        EXPECT_TRUE(glIsTexture(output.texture));
        // Read back at once, so the returned picture does not depend on what later frames do to
        // the texture.
        return readTexturePicture(output.texture, kW, kH);
    }

    // The camera asset shows a texture upside down (the picture read from row 0 up), and the
    // component's mirror plus half turn flips it vertically once more: the chain works on
    // the texture as the host holds it.
    ::testing::AssertionResult showsEmbossedCamera(const AeCpuPicture &got) const
    {
        return pictureMatches(got, [&](int x, int y, AeRgba &out) {
            out = embossTemplateAt(m_picture, x, y);
            return true;
        });
    }

    // The filter pass over the embossed camera: each colour turned towards its inverse by
    // strength.  The pass takes the picture so far as its external texture "pre_00", drawn
    // as it lies, so the rows keep their order.
    ::testing::AssertionResult showsFilteredEmboss(const AeCpuPicture &got, float strength) const
    {
        return pictureMatches(got, [&](int x, int y, AeRgba &out) {
            const AeRgba e = embossTemplateAt(m_picture, x, y);
            // Strength 0 keeps the colour and strength 1 gives 1 - c. In between, 0.2 at strength
            // 0.25 becomes 0.2 + 0.6 * 0.25 = 0.35.
            auto turn = [strength](float c) {
                return c + (1.0f - 2.0f * c) * strength;
            };
            // Only the colours turn; alpha is passed on as it is.
            out = { turn(e.r), turn(e.g), turn(e.b), e.a };
            return true;
        });
    }

    static rtchost::OffscreenGlContext *s_context;
    static PluginLibrary *s_library;
    static bool s_glewOk;
    // Serves both as the uploaded camera frame and as the source of the expected pixels, so it
    // must not change during a test.
    const AeCpuPicture m_picture = curvedRamps(kW, kH);
    GLuint m_camera = 0;
};

rtchost::OffscreenGlContext *BeautyPlugin::s_context = nullptr;
PluginLibrary *BeautyPlugin::s_library = nullptr;
bool BeautyPlugin::s_glewOk = false;

TEST_F(BeautyPlugin, TemplateRendersTheCameraThroughItsChain)
{
    auto component = makeComponent();
    ASSERT_EQ(loadEmboss(*component), OMX_ErrorNone);
    EXPECT_TRUE(showsEmbossedCamera(render(*component)));
    // The second frame must equal the first, so nothing drawn earlier may show through.
    EXPECT_TRUE(showsEmbossedCamera(render(*component))) << "second frame";
}

// Kind 3 puts a filter template of ours over the picture: the identity table keeps its
// colours; with the inverting table, kind 5 sets how far the colours turn.
TEST_F(BeautyPlugin, FilterTemplateAndItsStrength)
{
    auto component = makeComponent();
    ASSERT_EQ(loadEmboss(*component), OMX_ErrorNone);
    ASSERT_EQ(loadFilter(*component, "filter_identity"), OMX_ErrorNone);
    // A table that keeps each colour looks the same as strength 0, so the same check serves here.
    EXPECT_TRUE(showsFilteredEmboss(render(*component), 0.0f)) << "identity table";
    ASSERT_EQ(loadFilter(*component, "filter_invert"), OMX_ErrorNone);
    // No ratio has been sent yet, so the template's own full strength applies.
    EXPECT_TRUE(showsFilteredEmboss(render(*component), 1.0f)) << "template strength";
    // The values go down to 0 and up again, which shows that each ratio replaces the one before
    // and does not add to it.
    for (float strength : { 0.25f, 0.0f, 0.75f }) {
        QvOMX::BeautyFilterRatioOperand ratio { strength };
        ASSERT_EQ(command(*component, false, QvOMX::BeautyParamFilterRatio, &ratio), OMX_ErrorNone);
        EXPECT_TRUE(showsFilteredEmboss(render(*component), strength)) << strength;
    }
    ASSERT_EQ(loadFilter(*component, nullptr), OMX_ErrorNone);
    // With the slot emptied the picture is the plain emboss again, whatever ratio was sent last.
    EXPECT_TRUE(showsEmbossedCamera(render(*component))) << "slot emptied";
}

// Kind 6 hands the face block to the effects of the template's layers: the plug-in built
// with a recording face effect shows what reached it.
TEST_F(BeautyPlugin, FaceBlockReachesTheLayersEffects)
{
    // A second library with counters of its own. Only this test loads it, so they start from zero.
    PluginLibrary recording(requiredEnvPath("QV_BEAUTY_RECORDING_PLUGIN"));
    ASSERT_TRUE(recording.isLoaded()) << recording.errorString();
    using Reader = void (*)(int *, int *);
    // The function has C linkage, so its plain name is enough to find it.
    auto recorded
        = reinterpret_cast<Reader>(dlsym(recording.nativeHandle(), "qvRecordedFaceBlocks"));
    ASSERT_NE(recorded, nullptr);
    const std::string root = std::string(requiredEnvPath("TMPDIR")) + "/beauty_face/";
    // The result is not checked, as the folder may be there from an earlier run; the files in it
    // are written anew.
    mkdir(root.c_str(), 0700);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the template is loaded.
    std::ofstream(root + "description.json")
        << R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"face.json"}]})";
    std::ofstream(root + "face.json")
        << R"({"fr":24,"sf":0,"ef":100,"w":64,"h":48,)"
           R"("assets":[{"id":"cam_00","w":64,"h":48,"p":"face.cam"}],)"
           R"("layers":[{"id":1,"sf":0,"ef":100,"aid":"cam_00","effects":[)"
           R"({"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79","sf":-1,"ef":-1}]}]})";

    // Declared after its library and so destroyed before it, while the library's code is still
    // loaded.
    PluginComponent component(recording.functions(ExportLookup::Registry), kName);
    ASSERT_TRUE(component.isValid());
    QvOMX::BeautyTemplateOperand names { root.c_str(), "description.json" };
    ASSERT_EQ(command(component, false, QvOMX::BeautyParamTemplate, &names), OMX_ErrorNone);
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    face.faceCount = 2;
    // The operand points at the face block itself, so the changed count in the loop reaches the
    // second command without a new operand.
    QvOMX::BeautyFaceInfoOperand block { reinterpret_cast<unsigned char *>(&face) };
    int blocks = 0;
    int faces = -1;
    // The first round gives 1 block with 2 faces. The count is then lowered to 1, so the second
    // gives 2 blocks with 1 face, which shows that each command hands over the current block.
    for (int expected : { 1, 2 }) {
        ASSERT_EQ(command(component, false, QvOMX::BeautyParamFaceInfo, &block), OMX_ErrorNone);
        recorded(&blocks, &faces);
        EXPECT_EQ(blocks, expected);
        EXPECT_EQ(faces, face.faceCount);
        face.faceCount = 1;
    }
}

TEST_F(BeautyPlugin, ParametersThroughTheHost)
{
    auto component = makeComponent();
    QvOMX::BeautyPropertyOperand property { 5, 0.9f };
    EXPECT_EQ(command(*component, false, QvOMX::BeautyParamProperty, &property), OMX_ErrorNone);
    // Overwritten so that the 0.5 below has to come from the get. It is the property's default,
    // not the 0.9 that was set.
    property.value = -1.0f;
    EXPECT_EQ(command(*component, true, QvOMX::BeautyParamProperty, &property), OMX_ErrorNone);
    EXPECT_FLOAT_EQ(property.value, 0.5f);
    // The filter's strength can be set but not read back.
    EXPECT_EQ(command(*component, true, QvOMX::BeautyParamFilterRatio, &property),
              OMX_ErrorBadParameter);
    // The same foreign index gets different codes for a set and for a get.
    EXPECT_EQ(command(*component, false, QvOMX::BeautyParamProperty, &property, 0x7000023),
              OMX_ErrorUndefined);
    EXPECT_EQ(command(*component, true, QvOMX::BeautyParamProperty, &property, 0x7000023),
              OMX_ErrorUnsupportedIndex);
}

TEST_F(BeautyPlugin, PayloadsOfAnotherKindAreRefused)
{
    auto component = makeComponent();
    ASSERT_EQ(loadEmboss(*component), OMX_ErrorNone);
    VideoFrameDesc frame {};
    BufferPayload wrong { BufferPayloadVideoFrame, &frame };
    EXPECT_EQ(component->emptyThisBuffer(&wrong), OMX_ErrorFormatNotDetected);
    EXPECT_EQ(component->fillThisBuffer(&wrong), OMX_ErrorFormatNotDetected);
    // An arbitrary texture name that must still be there after the refused fill.
    TextureFrameDesc output { 77, 0, 0 };
    BufferPayload out { BufferPayloadTexture, &output };
    // The payload is of the right kind this time, but the refused one was not kept as an input, so
    // there is nothing to render.
    EXPECT_EQ(component->fillThisBuffer(&out), OMX_ErrorUndefined) << "no input kept yet";
    EXPECT_EQ(output.texture, 77u);
}

TEST_F(BeautyPlugin, TwoComponentsRenderAndOutliveEachOther)
{
    auto first = makeComponent();
    auto second = makeComponent();
    ASSERT_EQ(loadEmboss(*first), OMX_ErrorNone);
    ASSERT_EQ(loadEmboss(*second), OMX_ErrorNone);
    EXPECT_TRUE(showsEmbossedCamera(render(*first)));
    EXPECT_TRUE(showsEmbossedCamera(render(*second)));
    // The second component must go on rendering, and must still be able to load a template, after
    // the first is gone.
    first.reset();
    EXPECT_TRUE(showsEmbossedCamera(render(*second))) << "after the first one went";
    ASSERT_EQ(loadEmboss(*second), OMX_ErrorNone) << "the engine is still started";
    EXPECT_TRUE(showsEmbossedCamera(render(*second)));
}

// The names the library exports: exactly the two entry points, the functions the interface
// header exports, and nothing else.
TEST(BeautyPluginSymbols, ExactlyTheEntryPointsAndTheInterface)
{
    std::set<std::string> declared { "createOMXComponent", "destroyOMXComponent" };
    // The expected names are read from the header in the source tree, so the list follows the
    // interface by itself.
    const std::string header = std::string(requiredEnvPath("TARVIN_SOURCE_DIR"))
        + "/plugins/AeFaceBeauty/interface/AeEngineInterface.h";
    std::ifstream in(header);
    ASSERT_TRUE(in) << header;
    // The second group takes the word right before the first bracket, so "AE_EXPORT void f(int
    // a);" gives f. A declaration is found only if its name stands on the same line as AE_EXPORT.
    const std::regex exported(R"(^(extern "C" )?AE_EXPORT .*?\b(\w+)\()");
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, exported)) {
            declared.insert(match[2]);
        }
    }
    // Needs a new number whenever a function is added to or removed from the header. It also shows
    // when the pattern above misses a declaration.
    EXPECT_EQ(declared.size(), 87u) << "84 AE_ functions, stbimgLoadBitmap and the entry points";

    // Lists the dynamic symbols the library itself defines, leaving out those it imports.
    const std::string nm
        = std::string("nm -D --defined-only ") + requiredEnvPath("QV_BEAUTY_PLUGIN");
    FILE *pipe = popen(nm.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Keeps repeated names, so that two overloads of one function are still counted as two.
    std::multiset<std::string> found;
    std::set<std::string> withCLinkage;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        // "<address> <type> <symbol>"
        std::istringstream fields(buffer);
        std::string address, type, symbol;
        fields >> address >> type >> symbol;
        int status = -1;
        // The status is 0 only for a name that could be demangled; plain C names end in the other
        // branch.
        char *demangled = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
        if (status == 0 && demangled != nullptr) {
            const std::string text(demangled);
            // Cuts off the parameter list and any ABI tag: "f[abi:cxx11](int)" becomes "f".
            // Without either bracket the whole text stays.
            found.insert(text.substr(0, text.find_first_of("([")));
        } else {
            found.insert(symbol);
            withCLinkage.insert(symbol);
        }
        // The demangled text is allocated with malloc() and belongs to the caller; after a failure
        // the pointer is null, which free() accepts.
        std::free(demangled);
    }
    // A non-zero status means nm itself failed, and its list could not be relied on.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), declared);
    // The comparison above ignores repeats; equal sizes add that no name is exported twice.
    EXPECT_EQ(found.size(), declared.size()) << "one symbol per name";
    EXPECT_EQ(
        withCLinkage,
        std::set<std::string>({ "createOMXComponent", "destroyOMXComponent", "stbimgLoadBitmap" }))
        << "the AE_ functions keep their C++ names";
}

} // namespace
