// The beauty component driven directly on a hidden GL context: render time from the
// engine clock, the frame protocol, parameter kinds and their errors, and the engine's
// life across several components.
#include "AeGLTestFixture.h"
#include "AeTestClock.h"

#include "BeautyParam.h"
#include "FaceBeautyOMXComponent.h"
#include "engine/AeImageDecode.h"
#include "interface/AeEngineGlobals.h"
#include "timeline/AeTimeline.h"

#include <cstdlib>
#include <memory>
#include <string>

using QvOMX::FaceBeautyOMXComponent;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;
// Put into an output's texture field before a call; finding it there afterwards means the
// component did not write the field.
constexpr uint32_t kSentinel = 0xC0FFEEu;
const char *const kName = FaceBeautyOMXComponent::kComponentName;

// Falls back to the working directory when the variable is not set.
std::string embossFolder()
{
    const char *data = std::getenv("TARVIN_TEST_DATA_DIR");
    return std::string(data != nullptr ? data : ".") + "/templates/emboss/";
}

// The component as the engine sees it: the timeline it renders with.
class ObservedComponent : public FaceBeautyOMXComponent
{
public:
    using FaceBeautyOMXComponent::FaceBeautyOMXComponent;
    // The cast holds only while the handle is the engine's timeline, so the tests ask after a
    // frame has been rendered.
    int currentFrame() const
    {
        return static_cast<const AE_TL::AeTimeline *>(m_timelineHandle)->CurrentFrame();
    }
};

// Gives each test a camera texture and one component, and wraps operands and payloads in the
// records the component interface takes. A frame is two calls: empty() hands the input over and
// fill() renders it and answers the output texture. A test that renders first puts m_camera into
// m_input and loads a template.
class BeautyComponent : public AeGLTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and its tear-down last, so the component is made and
        // destroyed between the two.
        AeGLTest::SetUp();
        m_camera = MakeTexture(AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
            // The factors keep the ramps within a byte: at most 63 * 4 = 252 here and 47 * 5 = 235
            // for the rows.
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 90;
            p[3] = 255;
        }));
        m_textures.push_back(m_camera);
        m_component = std::make_unique<ObservedComponent>(kName, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the component would go only after the base tear-down.
        m_component.reset();
        AeGLTest::TearDown();
    }

    // The command and its holder live on this stack frame, so they are valid just for the length
    // of the call. The index is a parameter so that a test can also send a foreign one.
    OMX_ERRORTYPE set(FaceBeautyOMXComponent &component, int32_t kind, void *operand,
                      uint32_t index = FaceBeautyOMXComponent::kParamIndex)
    {
        PluginParamCommand command { kind, operand };
        PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &command };
        return component.SetParameter(index, &holder);
    }
    OMX_ERRORTYPE get(FaceBeautyOMXComponent &component, int32_t kind, void *operand,
                      uint32_t index = FaceBeautyOMXComponent::kParamIndex)
    {
        PluginParamCommand command { kind, operand };
        PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &command };
        return component.GetParameter(index, &holder);
    }
    OMX_ERRORTYPE loadEmboss(FaceBeautyOMXComponent &component)
    {
        // The operand holds a bare pointer into this string, which must therefore live until set()
        // has returned.
        const std::string root = embossFolder();
        QvOMX::BeautyTemplateOperand names { root.c_str(), "description.json" };
        return set(component, QvOMX::BeautyParamTemplate, &names);
    }
    OMX_ERRORTYPE empty(FaceBeautyOMXComponent &component, int32_t kind = BufferPayloadTexture)
    {
        // A member and not a local like the header, because the component goes on using the input
        // in a later fill(), after this call has returned.
        m_inputPayload = BufferPayload { kind, &m_input };
        OMX_BUFFERHEADERTYPE header { sizeof header, {}, &m_inputPayload };
        return component.EmptyThisBuffer(&header);
    }
    OMX_ERRORTYPE fill(FaceBeautyOMXComponent &component, TextureFrameDesc &out,
                       int32_t kind = BufferPayloadTexture)
    {
        BufferPayload payload { kind, &out };
        OMX_BUFFERHEADERTYPE header { sizeof header, {}, &payload };
        return component.FillThisBuffer(&header);
    }
    // One frame of the camera texture at the test clock's time.
    TextureFrameDesc frame(FaceBeautyOMXComponent &component, int64_t nowMs)
    {
        // Set before both calls, so that handing over and rendering see the same time.
        AeTestClock::setNowMs(nowMs);
        // Values no real answer would have, so that a test can tell which fields were written.
        TextureFrameDesc out { kSentinel, -1, -1 };
        // OMX_ErrorUndefined is the answer to an accepted input here; a refused one gives
        // OMX_ErrorFormatNotDetected.
        EXPECT_EQ(empty(component), OMX_ErrorUndefined);
        EXPECT_EQ(fill(component, out), OMX_ErrorNone);
        return out;
    }

    GLuint m_camera = 0;
    // The texture stays 0 until a test sets it.
    TextureFrameDesc m_input { 0, kW, kH };
    BufferPayload m_inputPayload {};
    std::unique_ptr<ObservedComponent> m_component;
};

TEST_F(BeautyComponent, RenderTimeIsTheEngineClockSinceTheFirstFrame)
{
    m_input.texture = m_camera;
    ASSERT_EQ(loadEmboss(*m_component), OMX_ErrorNone);

    frame(*m_component, 7000); // the first frame is time 0, whatever the clock reads
    EXPECT_EQ(m_component->currentFrame(), 0);
    frame(*m_component, 7500);
    // 500 ms after the first frame at 24 frames a second: 0.5 * 24 = 12.
    EXPECT_EQ(m_component->currentFrame(), 12);
    // A new template does not restart the time.
    ASSERT_EQ(loadEmboss(*m_component), OMX_ErrorNone);
    const TextureFrameDesc out = frame(*m_component, 8000);
    // Still counted from 7000: 1000 ms give frame 24. A restart at the second load would give a
    // smaller number.
    EXPECT_EQ(m_component->currentFrame(), 24);
    // Only the texture name is written; the engine owns the texture.
    EXPECT_NE(out.texture, kSentinel);
    EXPECT_TRUE(glIsTexture(out.texture));
    EXPECT_EQ(out.width, -1);
    EXPECT_EQ(out.height, -1);
}

TEST_F(BeautyComponent, FillBeforeAnyEmptyLeavesTheOutputAlone)
{
    // Everything is ready for rendering except the input, so the refusal below can only come from
    // the missing empty().
    m_input.texture = m_camera;
    ASSERT_EQ(loadEmboss(*m_component), OMX_ErrorNone);
    AeTestClock::setNowMs(5000);
    TextureFrameDesc out { kSentinel, 3, 4 };
    EXPECT_EQ(fill(*m_component, out), OMX_ErrorUndefined);
    EXPECT_EQ(out.texture, kSentinel);
    EXPECT_EQ(out.width, 3);
    // Nothing was rendered: the first real frame, half a second later, is still time 0.
    frame(*m_component, 5500);
    // Had the refused fill at 5000 started the time, these 500 ms would give frame 12.
    EXPECT_EQ(m_component->currentFrame(), 0);
}

TEST_F(BeautyComponent, PayloadsOfAnotherKindAreRefusedAndTheKeptInputStays)
{
    m_input.texture = m_camera;
    ASSERT_EQ(loadEmboss(*m_component), OMX_ErrorNone);
    // This accepted input is the one that has to survive the refusals that follow.
    EXPECT_EQ(empty(*m_component), OMX_ErrorUndefined);
    for (int32_t kind : { BufferPayloadVideoFrame, BufferPayloadPcm16, BufferPayloadFaceInfo }) {
        // The call writes the foreign kind into the same record that was handed over before the
        // loop. That is why the kind is put back after the loop, ahead of the fill that must
        // succeed.
        EXPECT_EQ(empty(*m_component, kind), OMX_ErrorFormatNotDetected) << kind;
        TextureFrameDesc out { kSentinel, 0, 0 };
        EXPECT_EQ(fill(*m_component, out, kind), OMX_ErrorFormatNotDetected) << kind;
        EXPECT_EQ(out.texture, kSentinel);
    }
    // A missing header gets the same answer as a foreign payload, and it does not drop the kept
    // input either.
    EXPECT_EQ(m_component->EmptyThisBuffer(nullptr), OMX_ErrorFormatNotDetected);
    m_inputPayload.kind = BufferPayloadTexture; // the caller's record, still alive
    TextureFrameDesc out { kSentinel, 0, 0 };
    EXPECT_EQ(fill(*m_component, out), OMX_ErrorNone);
    EXPECT_NE(out.texture, kSentinel);
}

// One call and the code it must answer; isGet chooses between reading and setting.
struct ParamRow
{
    const char *name;
    bool isGet;
    uint32_t index;
    int32_t kind;
    OMX_ERRORTYPE expected;
};

class BeautyParameters : public BeautyComponent, public testing::WithParamInterface<ParamRow>
{
};

TEST_P(BeautyParameters, AnswerTheirCodes)
{
    const ParamRow &row = GetParam();
    QvOMX::BeautyPropertyOperand property { 5, 0.9f };
    QvOMX::BeautyTemplateOperand missing { "/nowhere/", "description.json" };
    // The template kind gets a folder that is not there, so that loading fails. The other rows all
    // share the property operand, even those that are refused for their index or kind.
    void *operand = row.kind == QvOMX::BeautyParamTemplate ? static_cast<void *>(&missing)
                                                           : static_cast<void *>(&property);
    const OMX_ERRORTYPE result = row.isGet ? get(*m_component, row.kind, operand, row.index)
                                           : set(*m_component, row.kind, operand, row.index);
    // Compared as plain numbers, so that a failure prints the codes themselves.
    EXPECT_EQ(static_cast<uint32_t>(result), static_cast<uint32_t>(row.expected));
}

const uint32_t kIndex = FaceBeautyOMXComponent::kParamIndex;

// Reading and setting refuse differently: a foreign index is OMX_ErrorUnsupportedIndex on a get
// but OMX_ErrorUndefined on a set, and an unhandled kind is OMX_ErrorBadParameter on a get but
// OMX_ErrorUndefined on a set. The row names become part of the test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BeautyParameters,
    testing::Values(ParamRow { "GetForeignIndex", true, 0x7000023, 4, OMX_ErrorUnsupportedIndex },
                    ParamRow { "GetOtherCommand", true, kIndex, 5, OMX_ErrorBadParameter },
                    ParamRow { "GetProperty", true, kIndex, 4, OMX_ErrorNone },
                    ParamRow { "SetForeignIndex", false, 0x7000023, 4, OMX_ErrorUndefined },
                    ParamRow { "SetUnknownKind", false, kIndex, 7, OMX_ErrorUndefined },
                    ParamRow { "SetNegativeKind", false, kIndex, -1, OMX_ErrorUndefined },
                    ParamRow { "SetProperty", false, kIndex, 4, OMX_ErrorNone },
                    ParamRow { "TemplateThatFailsToLoad", false, kIndex, 0,
                               OMX_ErrorBadParameter }),
    [](const testing::TestParamInfo<ParamRow> &info) { return std::string(info.param.name); });

TEST_F(BeautyComponent, PropertyGetAnswersTheDefaultNotTheValueSet)
{
    QvOMX::BeautyPropertyOperand property { 5, 0.9f };
    ASSERT_EQ(set(*m_component, QvOMX::BeautyParamProperty, &property), OMX_ErrorNone);
    // Overwritten first, so that a get which leaves the field alone cannot pass for an answer.
    property.value = -1.0f;
    ASSERT_EQ(get(*m_component, QvOMX::BeautyParamProperty, &property), OMX_ErrorNone);
    // The default of property 5, although 0.9 was set just before.
    EXPECT_FLOAT_EQ(property.value, 0.5f);
    property = { 28, -1.0f };
    ASSERT_EQ(get(*m_component, QvOMX::BeautyParamProperty, &property), OMX_ErrorNone);
    EXPECT_FLOAT_EQ(property.value, 0.0f);
}

struct SlotRow
{
    int32_t kind;
    int slot;
};

class BeautyExtraTemplates : public BeautyComponent, public testing::WithParamInterface<SlotRow>
{
};

TEST_P(BeautyExtraTemplates, EmptyTheirSlotThenLoadIt)
{
    // The test creates no such folder; what counts is the calls the engine logs.
    QvOMX::BeautyTemplateOperand names { "/templates/style/", "description.json" };
    ASSERT_EQ(set(*m_component, GetParam().kind, &names), OMX_ErrorNone);
    const std::string slot = std::to_string(GetParam().slot);
    std::vector<std::string> extra;
    for (const std::string &line : LogLines()) {
        // A match at position 0 means the line starts with the call's name; other log lines are
        // passed over.
        if (line.rfind("AE_SetExtraTemplate", 0) == 0) {
            extra.push_back(line);
        }
    }
    // One set makes two engine calls: the first with empty names clears the slot, the second loads
    // the new template. Their order matters, as the reverse would leave the slot empty.
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[0], "AE_SetExtraTemplate nType = " + slot + ", root = , text = , isFile = 1\n");
    EXPECT_EQ(extra[1],
              "AE_SetExtraTemplate nType = " + slot
                  + ", root = /templates/style/, text = description.json, isFile = 1\n");
}

// The engine's slot number is not the parameter kind: the style template goes to slot 1, the
// camera effect to 3 and the filter to 0.
INSTANTIATE_TEST_SUITE_P(Table, BeautyExtraTemplates,
                         testing::Values(SlotRow { QvOMX::BeautyParamStyleTemplate, 1 },
                                         SlotRow { QvOMX::BeautyParamCameraEffectTemplate, 3 },
                                         SlotRow { QvOMX::BeautyParamFilterTemplate, 0 }));

TEST_F(BeautyComponent, FilterRatioReachesTheEngine)
{
    QvOMX::BeautyFilterRatioOperand ratio { 0.25f };
    EXPECT_EQ(set(*m_component, QvOMX::BeautyParamFilterRatio, &ratio), OMX_ErrorNone);
    // The log prints the ratio with six decimals.
    EXPECT_TRUE(LogContains("AE_SetFilterRatio ratio = 0.250000\n"));
    // A null face block is accepted as well.
    QvOMX::BeautyFaceInfoOperand face { nullptr };
    EXPECT_EQ(set(*m_component, QvOMX::BeautyParamFaceInfo, &face), OMX_ErrorNone);
}

// The whole name is compared: one letter more is refused, and so is a name that is just a
// beginning of the right one. A component made without a name passes.
TEST_F(BeautyComponent, NameCheck)
{
    EXPECT_EQ(m_component->checkComponentName(), OMX_ErrorNone);
    FaceBeautyOMXComponent longer("OMX.quorvel.beauty.processX", nullptr, nullptr);
    EXPECT_EQ(longer.checkComponentName(), OMX_ErrorInvalidComponent);
    FaceBeautyOMXComponent shorter("OMX.quorvel.beauty", nullptr, nullptr);
    EXPECT_EQ(shorter.checkComponentName(), OMX_ErrorInvalidComponent);
    FaceBeautyOMXComponent unnamed(nullptr, nullptr, nullptr);
    EXPECT_EQ(unnamed.checkComponentName(), OMX_ErrorNone);
}

// The engine is shared by the components, so destroying one of them must not stop it while another
// is left.
TEST_F(BeautyComponent, TheEngineStopsWithTheLastComponentOnly)
{
    m_input.texture = m_camera;
    auto second = std::make_unique<FaceBeautyOMXComponent>(kName, nullptr, nullptr);
    ASSERT_EQ(loadEmboss(*m_component), OMX_ErrorNone);
    ASSERT_EQ(loadEmboss(*second), OMX_ErrorNone);
    frame(*m_component, 0);
    frame(*second, 0);

    m_component.reset();
    EXPECT_TRUE(AE_TL::isEngineStarted());
    // The remaining component still loads templates (which needs a started engine) and renders.
    ASSERT_EQ(loadEmboss(*second), OMX_ErrorNone);
    const TextureFrameDesc out = frame(*second, 40);
    EXPECT_NE(out.texture, kSentinel);

    second.reset();
    EXPECT_FALSE(AE_TL::isEngineStarted());
    // A component destroyed without any frame stops the engine it started.
    {
        FaceBeautyOMXComponent alone(kName, nullptr, nullptr);
    }
    EXPECT_FALSE(AE_TL::isEngineStarted());
}

// Does nothing when called; the test only compares its address.
void hostDecoder(const char *, int *, int *, void **) { }

TEST_F(BeautyComponent, HostRecordsDecoderBecomesTheEnginesDecoder)
{
    // The braces zero the rest of the record, so the decoder is its one set field.
    PluginHostRecord host {};
    host.imageDecoder = hostDecoder;
    {
        FaceBeautyOMXComponent withHost(kName, &host, nullptr);
        EXPECT_EQ(AE_TL::imageDecodeCallback(), hostDecoder);
    }
    // The decoder belongs to the engine and not to the component, so it is cleared by hand for the
    // tests that follow.
    AE_RegsiterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    EXPECT_EQ(AE_TL::imageDecodeCallback(), nullptr);
}

} // namespace
