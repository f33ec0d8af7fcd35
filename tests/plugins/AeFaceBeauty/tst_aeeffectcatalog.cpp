// The effect catalogue: every built-in row by GUID and NAME, creation and its failures.
#include "engine/AeEffectCatalog.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>

using namespace AE_TL;

namespace {

// Gives each test a freshly filled catalogue. The catalogue and the cache of shared effects
// outlive a single test, so both are emptied again afterwards.
class AeCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing has to come first, because a fill is skipped when the catalogue already counts
        // as filled, and rows left by another test would then remain.
        clearEffectCatalog();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        releaseSharedEffects();
        clearEffectCatalog();
    }
};

// Accepts 36 characters: groups of 8, 4, 4, 4 and 12 upper-case hexadecimal digits with dashes
// between them. Lower-case digits fail, which matters because lookups compare case.
bool wellFormedGuid(const std::string &guid)
{
    if (guid.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < guid.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = guid[i];
        // The position decides which rule applies. At 8, 13, 18 and 23 anything but a dash fails;
        // elsewhere a dash fails too, since it is no hexadecimal digit.
        if (dash ? c != '-' : !(std::isdigit(c) || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Number of SharedFixtureEffect objects alive, raised by the constructor and lowered by the
// destructor. It lets a test observe destruction without touching a pointer that may be gone.
int g_sharedAlive = 0;

class SharedFixtureEffect : public AeBaseEffectGL
{
public:
    explicit SharedFixtureEffect(const std::string &guid)
        : AeBaseEffectGL(guid)
    {
        ++g_sharedAlive;
    }
    ~SharedFixtureEffect() override { --g_sharedAlive; }
    // Answering true is what makes the catalogue keep the instance and hand it out again; the
    // built-in effects checked below answer false.
    bool IsSharedInstance() override { return true; }
    // Has the form of the creator function stored as the third part of a catalogue entry. The
    // object is returned as a raw pointer, and because it is shared, the cache and not the caller
    // has to delete it.
    static AeEffectInterface *Create(const std::string &guid)
    {
        return new SharedFixtureEffect(guid);
    }
};

} // namespace

TEST_F(AeCatalogTest, HoldsOneHundredWellFormedUniqueRows)
{
    const auto rows = listEffectCatalog();
    EXPECT_EQ(rows.size(), 100u);
    std::set<std::string> guids;
    for (const auto &row : rows) {
        EXPECT_TRUE(wellFormedGuid(row.first)) << row.first;
        EXPECT_FALSE(row.second.empty()) << row.first;
        guids.insert(row.first);
    }
    // A set drops duplicates, so 100 entries here together with 100 rows above mean that no GUID
    // occurs twice.
    EXPECT_EQ(guids.size(), 100u);
}

TEST_F(AeCatalogTest, NamesByGuid)
{
    // Names are compared exactly, so respelling one in the catalogue breaks this table. They need
    // not be unique: BEAUTYEDGE belongs to two GUIDs.
    const struct
    {
        const char *guid;
        const char *name;
    } rows[] = {
        { "3980BC84-8826-47FD-8D8C-2A3BAD7A8807", "BASE" },
        { "125459F4-CC21-428E-80A3-6D8193F2408D", "TRANSFORM" },
        { "DC896F70-19EA-4B90-A453-3A605131C097", "TRANSFORMYUVEX" },
        { "892FF450-020A-47F7-9B59-A6DECAEED7B9", "TRANSCROP" },
        { "04281934-ECC6-4126-BA85-9561EEE46AB7", "EMBOSS" },
        { "7FB76DFA-468B-498E-8065-921B5959789A", "CROP" },
        { "7D985872-4581-4642-A391-ABFA362D25BF", "BLEND" },
        { "81DC2E79-59CB-44E5-9F0F-D4C283F10976", "BGRA" },
        { "A893EF33-D29C-4009-97F3-2269B5CF8F0F", "GASSIANALPHA" },
        { "6C7D04B7-B7A5-4DC0-833E-1E8E580C12E8", "LIGHTNEDBLEND" },
        { "6C23A803-923A-4166-9C83-443C71FB1B50", "SHAPEN" },
        { "459203F7-565E-45EF-A2FD-A402E5DCF709", "BEAUTYEDGE" },
        { "5094B91C-DF6B-4601-B281-1B80BC82DE1C", "BEAUTYEDGE" },
        { "4B42C5BF-3810-42BE-BFDD-D55033EA62D5", "SEGFACE" },
        { "3980bc84-8826-47fd-8d8c-2a3bad7a8807", "" }, // lookups are case-sensitive
        { "", "" },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(getEffectNameById(row.guid, AeEffectLookup::Perform), row.name) << row.guid;
    }
    // Skip gives an empty name even for a registered GUID, so this result does not mean that the
    // row is absent.
    EXPECT_EQ(getEffectNameById(kGuidBase, AeEffectLookup::Skip), "");
}

TEST_F(AeCatalogTest, CreatesBuiltEffectsAndAnswersNullForTheRest)
{
    const struct
    {
        const char *guid;
        bool built;
    } rows[] = {
        { kGuidBase, true },
        { kGuidTransform, true },
        { kGuidTransform3D, true },
        { kGuidTransformSticker, true },
        { kGuidTransformYuv, true },
        { kGuidTransformYuvEx, true },
        { kGuidTransformCrop, true },
        { kGuidTransCrop, true },
        { kGuidEmboss, true },
        { kGuidCrop, true },
        { "7D985872-4581-4642-A391-ABFA362D25BF", true }, // BLEND
        { "81DC2E79-59CB-44E5-9F0F-D4C283F10976", true }, // BGRA
        { "287FCB82-F678-4869-9568-8A6016F8EAF5", true }, // LOOKUP
        { "F20E4009-443B-4852-872D-D178A3C281AB", true }, // LOOKUPSMALL
        { kGuidParticle, true },
        { kGuidLiquify, true },
        // Blurs, the dual lookup and tone curves.
        { kGuidGaussianBlur, true },
        { kGuidGaussianBlurFast, true },
        { kGuidGaussianAlpha, true },
        { kGuidMotionBlur, true },
        { kGuidRadiusBlur, true },
        { kGuidRandBlur, true },
        { kGuidBackgroundBlur, true },
        { kGuidLookupDual, true },
        { kGuidAcv, true },
        { kGuidMakeup, true },
        { "EC4A044B-EF90-4906-8040-C1A4FCCC19C2", true }, // MASKFACE
        { "FD3153A2-01BA-4E2C-B497-EA6C00E7D17A", true }, // CUSTOMERMASKFACE
        { "A74903A8-8447-4F1E-8D10-1FF4D8EBC034", true }, // NORMALMASKFACE
        { "4B42C5BF-3810-42BE-BFDD-D55033EA62D5", true }, // SEGFACE
        { kGuidBeautyClean, true },
        { kGuidBeautyHeavy, true },
        { kGuidBeauty, true },
        { kGuidBeautyTeeth, true },
        { kGuidBeautyEdge, true },
        { kGuidBeautyEdgeSecond, true },
        { kGuidNoise, true },
        { kGuidEdgeGrow, true },
        { kGuidCustomer, true },
        { kGuidDynamicSticker, true },
        { kGuidModel, true },
        { "3980bc84-8826-47fd-8d8c-2a3bad7a8807", false },
        { "", false },
    };
    for (const auto &row : rows) {
        // The caller owns an instance that is not shared, hence the unique_ptr. A shared one must
        // not be held this way, as the cache would delete it as well; the check on
        // IsSharedInstance below guards that assumption.
        std::unique_ptr<AeEffectInterface> effect(
            createEffectById(row.guid, AeEffectLookup::Perform));
        EXPECT_EQ(effect != nullptr, row.built) << row.guid;
        if (effect) {
            EXPECT_EQ(effect->GetEffectId(), row.guid);
            EXPECT_FALSE(effect->IsSharedInstance());
        }
    }
    // Every built row answers an instance of its own; every other row answers null.
    int built = 0;
    for (const auto &row : listEffectCatalog()) {
        std::unique_ptr<AeEffectInterface> effect(
            createEffectById(row.first, AeEffectLookup::Perform));
        built += effect ? 1 : 0;
    }
    // Equal to the number of rows, so each registered row must have a working creator. A new row
    // without one changes the row count but not this number.
    EXPECT_EQ(built, 100);
}

TEST_F(AeCatalogTest, EveryRequestBuildsANewInstance)
{
    // Both instances are alive at the same time, so different addresses really mean different
    // objects. Had the first been deleted earlier, the second could have reused its memory.
    std::unique_ptr<AeEffectInterface> first(createEffectById(kGuidBase, AeEffectLookup::Perform));
    std::unique_ptr<AeEffectInterface> second(createEffectById(kGuidBase, AeEffectLookup::Perform));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(createEffectById(kGuidBase, AeEffectLookup::Skip), nullptr);
}

TEST_F(AeCatalogTest, RegistrationAndClearing)
{
    registerEffectCatalog(); // a second fill changes nothing
    EXPECT_EQ(listEffectCatalog().size(), 100u);

    // An entry may have no creator. Its name can still be looked up, while creation answers null,
    // so a null effect does not prove that the GUID is unknown.
    EXPECT_TRUE(addEffectCatalogEntry(kGuidEffectGroup,
                                      { kGuidEffectGroup, "GUID_AEEFFECTGROUP", nullptr }));
    EXPECT_EQ(getEffectNameById(kGuidEffectGroup, AeEffectLookup::Perform), "GUID_AEEFFECTGROUP");
    EXPECT_EQ(createEffectById(kGuidEffectGroup, AeEffectLookup::Perform), nullptr);
    // A GUID registered twice keeps its first entry.
    EXPECT_FALSE(addEffectCatalogEntry(kGuidBase, { kGuidBase, "OTHER", nullptr }));
    EXPECT_EQ(getEffectNameById(kGuidBase, AeEffectLookup::Perform), "BASE");

    clearEffectCatalog();
    EXPECT_TRUE(listEffectCatalog().empty());
    // Once the catalogue is cleared, a built-in GUID acts like an unknown one: creation gives null
    // and the name is empty.
    EXPECT_EQ(createEffectById(kGuidBase, AeEffectLookup::Perform), nullptr);
    EXPECT_EQ(getEffectNameById(kGuidBase, AeEffectLookup::Perform), "");

    // With TRANSFORM present the catalogue counts as filled.
    addEffectCatalogEntry(kGuidTransform, { kGuidTransform, "TRANSFORM", nullptr });
    registerEffectCatalog();
    // The single row stays alone because the fill looks for TRANSFORM and does not count rows.
    // Registering that GUID by hand before the fill therefore keeps the built-in rows out.
    EXPECT_EQ(listEffectCatalog().size(), 1u);

    // Clearing also removes the TRANSFORM row that blocked the fill, so the next registration
    // brings back the full 100.
    clearEffectCatalog();
    registerEffectCatalog();
    EXPECT_EQ(listEffectCatalog().size(), 100u);
}

TEST_F(AeCatalogTest, SharedInstancesAreCachedUntilReleased)
{
    releaseSharedEffects(); // empty cache: nothing happens
    const std::string guid = "00000000-0000-0000-0000-0000000000AA";
    addEffectCatalogEntry(guid, { guid, "SHARED", &SharedFixtureEffect::Create });
    // Raw pointers are used on purpose: the cache owns the object. The first request builds it and
    // the second returns the same address, so the live count stays at 1.
    AeEffectInterface *first = createEffectById(guid, AeEffectLookup::Perform);
    AeEffectInterface *second = createEffectById(guid, AeEffectLookup::Perform);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(g_sharedAlive, 1);
    // Destroys the cached object, after which first and second both dangle. Only the counter may
    // be read from here on.
    releaseSharedEffects();
    EXPECT_EQ(g_sharedAlive, 0);
}
