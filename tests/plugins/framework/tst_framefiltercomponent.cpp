// The filter component the frame plug-ins share: which rounds reach the engine, with which
// frames, what the host is answered, and the name check, on an engine that records its
// calls.
#include "FrameFilterComponent.h"
#include "PluginEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Frame
{
    int id = 0;
};

struct RecordingEngine
{
    int calls = 0;
    const Frame *lastInput = nullptr;
    Frame *lastOutput = nullptr;

    int process(const Frame *input, Frame *output)
    {
        ++calls;
        lastInput = input;
        lastOutput = output;
        return -1; // what the engine answers never reaches the host
    }
};

// The engine outlives the component so that the test can read what it was given.
struct BorrowedEngine
{
    RecordingEngine *engine = nullptr;
    RecordingEngine *operator->() const { return engine; }
    explicit operator bool() const { return engine != nullptr; }
};

RecordingEngine *g_engine = nullptr;

class ProbeFilter
    : public QvOMX::FrameFilterComponent<ProbeFilter, RecordingEngine, Frame, BorrowedEngine>
{
public:
    static constexpr const char *kComponentName = "OMX.test.filter.process";

    ProbeFilter(const char *componentName, void *hostContext, void *appPrivate)
        : FrameFilterComponent(componentName, hostContext, appPrivate, BorrowedEngine { g_engine })
    { }
};

OMX_BUFFERHEADERTYPE headerFor(BufferPayload *payload)
{
    return OMX_BUFFERHEADERTYPE { sizeof(OMX_BUFFERHEADERTYPE), { 1, 0, 0, 0 }, payload };
}

struct Round
{
    const char *label;
    bool withEngine;
    bool keepInput; // EmptyThisBuffer with a payload before the fill
    bool outputHeader; // FillThisBuffer given a header with a payload
    OMX_ERRORTYPE fillAnswer;
    int engineCalls;
    bool stillKept; // the next fill with an output still finds the input
};

class FilterRounds : public testing::TestWithParam<Round>
{
};

TEST_P(FilterRounds, ReachTheEngineOnlyWithAKeptInputAndAnOutput)
{
    const Round &row = GetParam();
    RecordingEngine engine;
    g_engine = row.withEngine ? &engine : nullptr;
    OMX_COMPONENTTYPE *r = nullptr;
    void *object
        = QvOMX::createComponent<ProbeFilter>(ProbeFilter::kComponentName, nullptr, nullptr, &r);
    ASSERT_NE(object, nullptr);

    Frame inFrame { 1 };
    Frame outFrame { 2 };
    BufferPayload input { BufferPayloadVideoFrame, &inFrame };
    BufferPayload output { BufferPayloadVideoFrame, &outFrame };
    OMX_BUFFERHEADERTYPE in = headerFor(&input);
    OMX_BUFFERHEADERTYPE out = headerFor(&output);
    OMX_BUFFERHEADERTYPE empty = headerFor(nullptr);

    if (row.keepInput) {
        EXPECT_EQ(r->EmptyThisBuffer(r, &in), OMX_ErrorUndefined); // kept, as the host expects
    }
    EXPECT_EQ(r->FillThisBuffer(r, row.outputHeader ? &out : &empty), row.fillAnswer);
    EXPECT_EQ(engine.calls, row.engineCalls);
    if (row.engineCalls == 1) {
        EXPECT_EQ(engine.lastInput, &inFrame);
        EXPECT_EQ(engine.lastOutput, &outFrame);
    }
    // A kept input serves one fill with an output only.
    EXPECT_EQ(r->FillThisBuffer(r, &out), row.stillKept ? OMX_ErrorNone : OMX_ErrorUndefined);
    EXPECT_EQ(engine.calls, row.engineCalls + (row.stillKept && row.withEngine ? 1 : 0));
    QvOMX::destroyComponent(object);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, FilterRounds,
    testing::Values(Round { "keptAndOutput", true, true, true, OMX_ErrorNone, 1, false },
                    Round { "noEngineStillSucceeds", false, true, true, OMX_ErrorNone, 0, false },
                    Round { "nothingKept", true, false, true, OMX_ErrorUndefined, 0, false },
                    Round { "outputWithoutPayload", true, true, false, OMX_ErrorUndefined, 0,
                            true }),
    [](const testing::TestParamInfo<Round> &info) { return info.param.label; });

TEST(FrameFilterComponent, ChecksItsOwnName)
{
    g_engine = nullptr;
    for (const char *name :
         { "OMX.test.filter.process", "OMX.test.filter.process.x", "OMX.test.filter", "" }) {
        SCOPED_TRACE(name);
        void *object = QvOMX::createComponent<ProbeFilter>(name, nullptr, nullptr, nullptr);
        auto *component = static_cast<QvOMX::OMXComponentBase *>(object);
        const bool own = std::string(name) == ProbeFilter::kComponentName;
        EXPECT_EQ(component->checkComponentName(), own ? OMX_ErrorNone : OMX_ErrorInvalidComponent);
        EXPECT_EQ(component->isNameAccepted(), own);
        QvOMX::destroyComponent(object);
    }
}

} // namespace
