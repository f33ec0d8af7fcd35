// The component base: the record it hands out, the defaults behind it, the name check
// and the keep-then-fill frame protocol, on a component built right here.
#include "OMXComponentBase.h"
#include "PluginEntry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives a component the way a host does, through the function entries of its record, and checks
// what comes back. create() yields both the object, which ends the component's life, and the
// record, whose entries lead to the virtual methods of ProbeComponent or, where it overrides none,
// to the defaults of the base. The destructor counts into this global, which outlives the
// components, so a test that reads it sets it to zero first. Tests call destroyComponent last,
// after their final use of the record.
int g_destroyed = 0;

class ProbeComponent : public QvOMX::OMXComponentBase
{
public:
    static constexpr const char *kName = "OMX.test.probe.process";

    using OMXComponentBase::OMXComponentBase;
    ~ProbeComponent() override { ++g_destroyed; }

    // compareComponentName gives the answer and also settles what isNameAccepted() reports
    // afterwards.
    OMX_ERRORTYPE checkComponentName() override { return compareComponentName(kName); }
    OMX_ERRORTYPE SetConfig(uint32_t index, void *) override
    {
        // Thrown on purpose: the caller sits behind a C-style record entry, which has to turn this
        // into an error code instead of letting it escape.
        throw std::runtime_error("config " + std::to_string(index));
    }
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override
    {
        // keepInput answers OMX_ErrorUndefined even when it has kept the payload, so the result
        // does not tell whether an input is waiting. The next fill does.
        return keepInput(header);
    }
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override
    {
        BufferPayload input {};
        BufferPayload *output = payloadOf(header);
        // The output is tested first because takeKeptInput uses up the kept input. With the order
        // swapped, a fill without a usable output would lose the frame.
        if (!output || !takeKeptInput(&input))
            return OMX_ErrorUndefined;
        output->kind = input.kind;
        return OMX_ErrorNone;
    }
};

// object is the owning handle and goes to destroyComponent or release(), one of them and once.
// record is for calls and carries the same object in pComponentPrivate.
struct Created
{
    void *object = nullptr;
    OMX_COMPONENTTYPE *record = nullptr;
};

Created create(const char *name, void *appPrivate = nullptr)
{
    Created created;
    created.object
        = QvOMX::createComponent<ProbeComponent>(name, nullptr, appPrivate, &created.record);
    return created;
}

} // namespace

TEST(ComponentFramework, RecordOffersOnlyTheForwardingEntries)
{
    int appData = 0;
    Created c = create(ProbeComponent::kName, &appData);
    ASSERT_NE(c.object, nullptr);
    ASSERT_NE(c.record, nullptr);
    OMX_COMPONENTTYPE *r = c.record;
    EXPECT_EQ(r->nSize, sizeof(OMX_COMPONENTTYPE));
    EXPECT_EQ(r->nVersion.nVersionMajor, 1);
    EXPECT_EQ(r->nVersion.nVersionMinor, 0);
    EXPECT_EQ(r->nVersion.nRevision, 0);
    EXPECT_EQ(r->nVersion.nStep, 0);
    EXPECT_EQ(r->pComponentPrivate, c.object);
    EXPECT_EQ(r->pApplicationPrivate, &appData);
    // These entries stay null, so a host has to test an entry before calling it. The operations
    // called further down have an entry even though the component does not implement them.
    for (OMX_UnofferedEntry entry :
         { r->GetComponentVersion, r->SendCommand, r->GetExtensionIndex, r->ComponentTunnelRequest,
           r->UseBuffer, r->AllocateBuffer, r->FreeBuffer, r->SetCallbacks, r->ComponentRoleEnum })
        EXPECT_EQ(entry, nullptr);

    // Operations the component leaves to the base are not handled.
    int32_t state = 0;
    OMX_BUFFERHEADERTYPE *header = nullptr;
    EXPECT_EQ(r->GetParameter(r, 1, nullptr), OMX_ErrorUndefined);
    EXPECT_EQ(r->SetParameter(r, 1, nullptr), OMX_ErrorUndefined);
    EXPECT_EQ(r->GetConfig(r, 1, nullptr), OMX_ErrorUndefined);
    EXPECT_EQ(r->GetState(r, &state), OMX_ErrorUndefined);
    EXPECT_EQ(r->UseEGLImage(r, &header, 0, nullptr, nullptr), OMX_ErrorUndefined);
    // De-initializing through the record does not end the component; the object is still there for
    // destroyComponent to destroy.
    EXPECT_EQ(r->ComponentDeInit(r), OMX_ErrorUndefined);
    QvOMX::destroyComponent(c.object);
}

TEST(ComponentFramework, NoExceptionLeavesARecordEntry)
{
    Created c = create(ProbeComponent::kName);
    EXPECT_EQ(c.record->SetConfig(c.record, 7, nullptr), OMX_ErrorUndefined);
    // A null handle gets its own answer, OMX_ErrorBadParameter, although GetParameter on a valid
    // handle answers OMX_ErrorUndefined here.
    EXPECT_EQ(c.record->GetParameter(nullptr, 1, nullptr), OMX_ErrorBadParameter);
    QvOMX::destroyComponent(c.object);
}

TEST(ComponentFramework, DestroyAndReleaseEndTheComponentOnce)
{
    g_destroyed = 0;
    QvOMX::destroyComponent(nullptr);
    EXPECT_EQ(g_destroyed, 0);
    Created destroyed = create(ProbeComponent::kName);
    QvOMX::destroyComponent(destroyed.object);
    EXPECT_EQ(g_destroyed, 1);
    Created released = create(ProbeComponent::kName);
    // The cast from void* only works because object holds the address of an OMXComponentBase.
    // release() destroys the component, taking the count from 1 to 2, so no destroyComponent may
    // follow.
    static_cast<QvOMX::OMXComponentBase *>(released.object)->release();
    EXPECT_EQ(g_destroyed, 2);
}

struct NameCase
{
    const char *label;
    const char *name;
    uint32_t expected;
    bool accepted;
};

class ComponentNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(ComponentNames, AreComparedIncludingTheTerminator)
{
    const NameCase &row = GetParam();
    Created c = create(row.name);
    auto *component = static_cast<QvOMX::OMXComponentBase *>(c.object);
    EXPECT_TRUE(component->isNameAccepted()); // before any check
    EXPECT_EQ(component->checkComponentName(), row.expected);
    EXPECT_EQ(component->isNameAccepted(), row.accepted);
    QvOMX::destroyComponent(c.object);
}

// The own name has 22 characters. "OMX.test.probe.process.x" agrees on all of them and differs
// where the terminator should be, which is why the terminator is compared too. A null name answers
// 0 yet is not accepted, so the return value alone does not tell whether the name passed.
INSTANTIATE_TEST_SUITE_P(
    Names, ComponentNames,
    testing::Values(NameCase { "own", "OMX.test.probe.process", 0, true },
                    NameCase { "ownFollowedByMore", "OMX.test.probe.process.x", 0x80001004u,
                               false },
                    NameCase { "prefixOfOwn", "OMX.test.probe", 0x80001004u, false },
                    NameCase { "otherCase", "OMX.TEST.probe.process", 0x80001004u, false },
                    NameCase { "empty", "", 0x80001004u, false },
                    NameCase { "null", nullptr, 0, false }),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.label; });

TEST(ComponentFramework, FillTakesOnlyTheInputKeptSinceTheLastFill)
{
    Created c = create(ProbeComponent::kName);
    OMX_COMPONENTTYPE *r = c.record;
    BufferPayload input { BufferPayloadTexture, nullptr };
    // -1 marks an untouched output: a fill that fails must leave it, and it is put back after the
    // successful fill so that a second write would show.
    BufferPayload output { -1, nullptr };
    OMX_BUFFERHEADERTYPE in { sizeof(OMX_BUFFERHEADERTYPE), { 1, 0, 0, 0 }, &input };
    OMX_BUFFERHEADERTYPE out { sizeof(OMX_BUFFERHEADERTYPE), { 1, 0, 0, 0 }, &output };

    EXPECT_EQ(r->FillThisBuffer(r, &out), OMX_ErrorUndefined);
    EXPECT_EQ(output.kind, -1);
    EXPECT_EQ(r->EmptyThisBuffer(r, &in), OMX_ErrorUndefined);
    EXPECT_EQ(r->FillThisBuffer(r, &out), OMX_ErrorNone);
    EXPECT_EQ(output.kind, BufferPayloadTexture);
    output.kind = -1;
    // The fill before this one took the input, so the same frame cannot be delivered twice.
    EXPECT_EQ(r->FillThisBuffer(r, &out), OMX_ErrorUndefined);
    EXPECT_EQ(output.kind, -1);
    // A null header keeps nothing.
    EXPECT_EQ(r->EmptyThisBuffer(r, nullptr), OMX_ErrorUndefined);
    EXPECT_EQ(r->FillThisBuffer(r, &out), OMX_ErrorUndefined);
    EXPECT_EQ(r->FillThisBuffer(r, nullptr), OMX_ErrorUndefined);
    QvOMX::destroyComponent(c.object);
}
