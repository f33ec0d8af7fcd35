// Editing a timeline directly: media layers, the watermark, picture preview, dummy and empty
// templates, inserted time and removed layers; one table of scenarios over a fresh 24 fps
// timeline.
#include "support/AeTemplateTestSupport.h"
#include "engine/AeGlobalState.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeKeyFrames.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <cstring>
#include <functional>
#include <future>
#include <thread>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

// The record starts zeroed because GetTransformInfo leaves fields it can't report untouched, an
// animated position for instance. Such a field reads as 0 here instead of as stack garbage.
AeLayerTransform transformOf(const AeLayer &layer)
{
    AeLayerTransform transform {};
    layer.GetTransformInfo(transform);
    return transform;
}

// Reads property 3 of the layer's effects, which for a layer with a lookup filter is the id of its
// table asset. The record starts with a null value and the timeline points it at the text. If it
// stays null the result is an empty string, so a missing table fails a comparison rather than
// crashing. The text is copied into the returned string, so callers hold no pointer into the
// timeline.
std::string lookupTable(const AeTimeline &timeline, const char *id)
{
    AePropData record { false, AePropText, 0, nullptr };
    timeline.GetLayerProperty(id, 3, record);
    return record.value != nullptr ? static_cast<const char *>(record.value) : "";
}

// A null result is meaningful here: the scenarios use it to check that removing a layer, watermark
// or preview also removed its asset.
const AeAsset *asset(const AeTimeline &timeline, const std::string &id)
{
    return timeline.Info()->assets->FindAsset(id);
}

// The parsed tree is freed when this function returns, before any scenario looks at the layers, so
// a loaded layer can't lean on the JSON nodes. The empty list means that no asset ids are
// replaced.
void loadLayers(AeTimeline &timeline, const char *json)
{
    JsonPtr layers = parse(json);
    timeline.LoadLayers(layers.get(), {}, timeline.Info());
}

struct EditRow
{
    const char *name;
    std::function<void(AeTimeline &)> scenario;
};

// Kind 3 yields an audio id and layer. At 24 fps, 5000 ms is 5000 * 24 / 1000 = 120 frames, and as
// the timeline was empty its end and length grow to the same 120.
void audioLayer(AeTimeline &t)
{
    const std::string id
        = t.AddLayer(0, "/music/song.mp3", 3, 0, 5000, -1, 0, false, true, false, 0);
    // Just the prefix is compared, so the scenario doesn't depend on how ids are numbered.
    ASSERT_EQ(id.compare(0, 4, "aud_"), 0) << id;
    ASSERT_EQ(t.Layers().size(), 1u);
    const AeLayer &layer = *t.Layers()[0];
    EXPECT_EQ(layer.StartFrame(), 0);
    EXPECT_EQ(layer.EndFrame(), 120);
    EXPECT_TRUE(layer.KeepsPrepared());
    EXPECT_EQ(layer.Effects().size(), 1u) << "the image filter is ignored for audio";
    EXPECT_EQ(t.Info()->endFrame, 120);
    EXPECT_EQ(t.Info()->length, 120);
    ASSERT_NE(asset(t, id), nullptr);
    EXPECT_TRUE(asset(t, id)->thread.IsStarted());
    // Unlike the text lookup, this query writes into a buffer that the caller supplies, with its
    // size in bytes in the record. The -1 values show whether the first two elements were really
    // written. The times come back in milliseconds, not frames.
    int64_t times[3] = { -1, -1, -1 };
    AePropData record { false, 16, sizeof times, times };
    t.GetLayerProperty(id.c_str(), 1, record);
    EXPECT_EQ(times[0], 0);
    EXPECT_EQ(times[1], 5000);
}

// Kind 1 with an image filter: 1000 to 2000 ms become frames 24 to 48, and a lookup effect joins
// the layer's own one. It must sit at index 0, ahead of the effect that every new layer here has.
void pictureWithImageFilter(AeTimeline &t)
{
    const std::string id
        = t.AddLayer(0, "/pictures/a.png", 1, 1000, 2000, 0, 1, false, true, true, 7);
    ASSERT_EQ(id.compare(0, 4, "pic_"), 0) << id;
    const AeLayer &layer = *t.Layers()[0];
    EXPECT_TRUE(layer.IsHidden());
    EXPECT_EQ(layer.StartFrame(), 24);
    EXPECT_EQ(layer.EndFrame(), 48);
    ASSERT_EQ(layer.Effects().size(), 2u);
    EXPECT_EQ(layer.Effects()[0]->GetEffectId(), kGuidLookup);
    // The filter's table is an asset of its own, apart from the picture. The layer stores its id
    // as property text, so the test follows that id back to the asset manager.
    const std::string table = lookupTable(t, id.c_str());
    EXPECT_EQ(table.compare(0, 4, "eff_"), 0) << table;
    ASSERT_NE(asset(t, table), nullptr);
    EXPECT_EQ(asset(t, table)->width, 512);
    EXPECT_EQ(asset(t, id)->hostValue, 7);
    EXPECT_EQ(asset(t, id)->path, "/pictures/a.png");
}

// Covers the whole life of a watermark: added over an existing layer, refused a second time,
// removed, then added again.
void watermark(AeTimeline &t)
{
    loadLayers(t, R"([{"sf":0,"ef":10,"aid":"other"}])");
    AeLayer *mark = t.AddWaterMark(nullptr, 16, 8, 0.7f, 0.2f, 0.3f, 0.5f);
    ASSERT_NE(mark, nullptr);
    // A timeline holds one watermark at a time. The second call returns null and must leave the
    // first in place, which the next checks confirm by index and pointer.
    EXPECT_EQ(t.AddWaterMark(nullptr, 16, 8, 0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(t.WatermarkLayerIndex(), 0);
    EXPECT_EQ(t.Layers()[0], mark);
    EXPECT_EQ(mark->AssetId(), "wm_00");
    // The expected record follows from the arguments: 0.7 - 0.5 = 0.2 and 0.2 - 0.5 = -0.3 give
    // the offset from the centre, while the scale 0.3 and the opacity 0.5 become the percentages
    // 30 and 50.
    const AeLayerTransform transform = transformOf(*mark);
    EXPECT_FLOAT_EQ(transform.positionX, 0.2f);
    EXPECT_FLOAT_EQ(transform.positionY, -0.3f);
    EXPECT_FLOAT_EQ(transform.scaleX, 30.0f);
    EXPECT_FLOAT_EQ(transform.scaleY, 30.0f);
    EXPECT_EQ(transform.opacity, 50);
    EXPECT_NE(asset(t, "wm_00"), nullptr);
    t.RemoveWaterMark();
    EXPECT_EQ(t.WatermarkLayerIndex(), -1);
    EXPECT_EQ(asset(t, "wm_00"), nullptr);
    ASSERT_EQ(t.Layers().size(), 1u);
    EXPECT_EQ(t.Layers()[0]->AssetId(), "other");
    // Removal has to clear the watermark state as well as the layer. If it didn't, this call would
    // be refused like the second one above.
    EXPECT_NE(t.AddWaterMark(nullptr, 16, 8, 0.5f, 0.5f, 1.0f, 1.0f), nullptr);
}

// Removed by its id, the watermark layer takes the watermark with it; the next layer is
// not promoted to watermark and a new watermark can be added.
void removeWatermarkById(AeTimeline &t)
{
    loadLayers(t, R"([{"sf":0,"ef":10,"aid":"other"}])");
    ASSERT_NE(t.AddWaterMark(nullptr, 16, 8, 0.5f, 0.5f, 1.0f, 1.0f), nullptr);
    EXPECT_TRUE(t.RemoveLayer("wm_00"));
    EXPECT_EQ(t.WatermarkLayerIndex(), -1);
    ASSERT_EQ(t.Layers().size(), 1u);
    EXPECT_EQ(asset(t, "wm_00"), nullptr);
    // With no watermark left this has to do nothing. A stale index 0 would now name the other
    // layer and delete it.
    t.RemoveWaterMark();
    ASSERT_EQ(t.Layers().size(), 1u) << "the other layer is no watermark";
    EXPECT_NE(t.AddWaterMark(nullptr, 16, 8, 0.5f, 0.5f, 1.0f, 1.0f), nullptr);
}

// A user's layer added in front of everything lands behind the watermark, which stays the
// layer drawn last; removing the watermark leaves the user's layers whole.
void userLayerInFrontOfTheWatermark(AeTimeline &t)
{
    loadLayers(t, R"([{"sf":0,"ef":10,"aid":"other"}])");
    AeLayer *mark = t.AddWaterMark(nullptr, 16, 8, 0.5f, 0.5f, 1.0f, 1.0f);
    ASSERT_NE(mark, nullptr);
    // The new layer would take index 0 if the watermark weren't there; with it, the order becomes
    // watermark, user layer, other.
    const std::string id
        = t.AddLayer(0, "/pictures/a.png", 1, 0, 1000, 0, 1, false, false, false, 0);
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(t.Layers().size(), 3u);
    // Looking the layer up through the stored index proves that index and list still agree after
    // the insertion, since RemoveWaterMark relies on them later.
    EXPECT_EQ(t.Layers()[t.WatermarkLayerIndex()], mark);
    EXPECT_EQ(t.Layers()[1]->AssetId(), id);
    t.RemoveWaterMark();
    EXPECT_EQ(t.WatermarkLayerIndex(), -1);
    EXPECT_EQ(asset(t, "wm_00"), nullptr);
    ASSERT_EQ(t.Layers().size(), 2u);
    EXPECT_EQ(t.Layers()[0]->AssetId(), id);
    EXPECT_EQ(t.Layers()[1]->AssetId(), "other");
    EXPECT_NE(asset(t, id), nullptr);
}

// Layers inserted in front, as a segment inserted before the last one is, keep their order
// behind the watermark.
void insertedLayersBehindTheWatermark(AeTimeline &t)
{
    loadLayers(t, R"([{"sf":0,"ef":10,"aid":"other"}])");
    AeLayer *mark = t.AddWaterMark(nullptr, 16, 8, 0.5f, 0.5f, 1.0f, 1.0f);
    ASSERT_NE(mark, nullptr);
    JsonPtr layers = parse(R"([{"sf":0,"ef":10,"aid":"x"},{"sf":0,"ef":10,"aid":"y"}])");
    // Both layers go in as one block. Inserting each at the same front position in turn would give
    // y before x, so the checks below pin the order mark, x, y, other.
    t.LoadLayers(layers.get(), {}, t.Info(), true, true, 0, true, false);
    ASSERT_EQ(t.Layers().size(), 4u);
    EXPECT_EQ(t.Layers()[0], mark);
    EXPECT_EQ(t.Layers()[1]->AssetId(), "x");
    EXPECT_EQ(t.Layers()[2]->AssetId(), "y");
    EXPECT_EQ(t.Layers()[3]->AssetId(), "other");
}

// A 720x1000 picture in a 720x1280 output needs 1280 / 1000 = 1.28 to fill the height, hence 128
// percent, and the width is then covered too. The vertical scale is negative because the picture
// is drawn flipped.
void previewCover(AeTimeline &t)
{
    AeLayer *picture = t.PreAsset(nullptr, 720, 1000, 720, 1280, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(t.PreviewLayers().size(), 1u) << "the picture fits: no background";
    EXPECT_FLOAT_EQ(transformOf(*picture).scaleX, 128.0f);
    EXPECT_FLOAT_EQ(transformOf(*picture).scaleY, -128.0f);
    EXPECT_NE(asset(t, picture->AssetId()), nullptr);
    t.ReleasePreAsset();
    EXPECT_TRUE(t.PreviewLayers().empty());
}

// A 2000x500 picture is too wide to cover the output, so it is shown whole at 720 / 2000 = 36
// percent. A second layer with the same asset fills the gaps behind it at 1280 / 500 = 256
// percent, blurred.
void previewContainOverBlur(AeTimeline &t)
{
    AeLayer *picture = t.PreAsset(nullptr, 2000, 500, 720, 1280, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(transformOf(*picture).scaleX, 36.0f);
    ASSERT_EQ(t.PreviewLayers().size(), 2u);
    // Index 0 is drawn last, so the background has to come after the picture in the list.
    const AeLayer &background = *t.PreviewLayers()[1];
    EXPECT_EQ(background.AssetId(), picture->AssetId());
    EXPECT_FLOAT_EQ(transformOf(background).scaleX, 256.0f);
    ASSERT_EQ(background.Effects().size(), 2u);
    EXPECT_EQ(background.Effects()[1]->GetEffectId(), kGuidGaussianBlur);
    // The record carries no buffer: the effect points it at its own value, and a null pointer
    // afterwards means that the property wasn't found.
    AePropData radius { false, 0, 0, nullptr };
    background.GetEffectPropData(kGuidGaussianBlur, 0, radius);
    ASSERT_NE(radius.value, nullptr);
    EXPECT_FLOAT_EQ(*static_cast<const float *>(radius.value), 30.0f);
    // The id is copied because releasing the preview empties the list that holds the picture
    // layer.
    const std::string id = picture->AssetId();
    t.ReleasePreAsset();
    EXPECT_EQ(asset(t, id), nullptr);
}

// Mode 0 uses another blur for the background than mode 1. The calls don't release the earlier
// preview, so the layers add up: two from mode 0, then one from mode 3 makes three.
void previewModesAndColour(AeTimeline &t)
{
    ASSERT_NE(t.PreAsset(nullptr, 2000, 500, 720, 1280, 0), nullptr);
    ASSERT_EQ(t.PreviewLayers().size(), 2u);
    EXPECT_EQ(t.PreviewLayers()[1]->Effects()[1]->GetEffectId(), kGuidRandBlur);
    ASSERT_NE(t.PreAsset(nullptr, 2000, 500, 720, 1280, 3), nullptr);
    EXPECT_EQ(t.PreviewLayers().size(), 3u) << "mode 3 has no background";
    EXPECT_FLOAT_EQ(t.Info()->color[3], 1.0f);
    EXPECT_FLOAT_EQ(t.Info()->color[0], 0.0f);
    // Mode 6 keeps the 720x1000 picture at 100 percent where mode 1 would enlarge it to 128. It is
    // moved by half of the spare height: (1280 - 1000) / 2 = 140, and 140 / 1280 = 0.109375.
    AeLayer *shifted = t.PreAsset(nullptr, 720, 1000, 720, 1280, 6);
    ASSERT_NE(shifted, nullptr);
    EXPECT_FLOAT_EQ(t.Info()->color[0], 1.0f);
    EXPECT_FLOAT_EQ(transformOf(*shifted).scaleX, 100.0f);
    EXPECT_FLOAT_EQ(transformOf(*shifted).positionY, 0.1093750f);
}

// The dummy template replaces the fixture's 24 fps settings with its own 1000 / 30 = 33.33 ms
// frames and a single streamed layer that ends at frame 299. That layer comes with a lookup effect
// whose table asset already exists.
void dummyVideo(AeTimeline &t)
{
    ASSERT_TRUE(t.LoadDummyTemplate(640, 360, false));
    const AeTimelineInfo &info = *t.Info();
    EXPECT_EQ(info.endFrame, 299);
    EXPECT_EQ(info.length, 299);
    EXPECT_FLOAT_EQ(info.frameDuration, 33.333332f);
    EXPECT_EQ(info.outputWidth, 640);
    ASSERT_EQ(t.Layers().size(), 1u);
    const AeLayer &layer = *t.Layers()[0];
    EXPECT_EQ(layer.AssetId(), "vid_00");
    EXPECT_EQ(layer.EndFrame(), 299);
    EXPECT_EQ(layer.Volume(), 100);
    EXPECT_TRUE(layer.IsStreamed());
    EXPECT_EQ(layer.Effects()[0]->GetEffectId(), kGuidLookup);
    EXPECT_EQ(lookupTable(t, "vid_00"), "eff_00");
    EXPECT_TRUE(asset(t, "vid_00")->thread.IsStarted());
    ASSERT_EQ(t.ExportedEffects().size(), 1u);
    EXPECT_EQ(t.GetPropCount(), 1) << "the strength; the table picture is not a property";
    EXPECT_FLOAT_EQ(t.GetFilterRatio(), 1.0f);
}

// The last argument swaps the video for a camera asset. Its layer ends at frame 2000000 instead of
// 299, while the lookup table is still created.
void dummyCamera(AeTimeline &t)
{
    ASSERT_TRUE(t.LoadDummyTemplate(640, 360, true));
    ASSERT_EQ(t.Layers().size(), 1u);
    EXPECT_EQ(t.Layers()[0]->AssetId(), "cam_00");
    EXPECT_EQ(t.Layers()[0]->EndFrame(), 2000000);
    EXPECT_EQ(asset(t, "cam_00")->kind, AeAssetCamera);
    EXPECT_EQ(asset(t, "eff_00")->width, 512);
}

// Inserting 24 frames at frame 100 treats each layer by its place. The first spans the point, so
// its end alone moves, 150 to 174. The second starts after it and shifts whole, to 144 and 224.
// The third ends at 90 and stays put.
void insertTime(AeTimeline &t)
{
    loadLayers(t,
               R"([{"sf":50,"ef":150,"aid":"a"},{"sf":120,"ef":200,"aid":"b"},)"
               R"({"sf":0,"ef":90,"aid":"c"}])");
    // Set by hand so that the timeline's own end can be followed as well: 200 + 24 = 224.
    t.Info()->endFrame = 200;
    t.AdjustDuration(24, 100);
    const auto &layers = t.Layers();
    EXPECT_EQ(layers[0]->StartFrame(), 50);
    EXPECT_EQ(layers[0]->EndFrame(), 174);
    EXPECT_EQ(layers[1]->StartFrame(), 144);
    EXPECT_EQ(layers[1]->EndFrame(), 224);
    EXPECT_EQ(layers[2]->StartFrame(), 0);
    EXPECT_EQ(layers[2]->EndFrame(), 90);
    EXPECT_EQ(t.Info()->endFrame, 224);
}

// An unknown id and a null id are both refused without touching the list. A successful removal
// takes the layer's asset along.
void removeLayer(AeTimeline &t)
{
    const std::string id
        = t.AddLayer(0, "/pictures/a.png", 1, 0, 1000, 0, 1, false, false, false, 0);
    EXPECT_FALSE(t.RemoveLayer("pic_99"));
    EXPECT_FALSE(t.RemoveLayer(nullptr));
    EXPECT_EQ(t.Layers().size(), 1u);
    EXPECT_TRUE(t.RemoveLayer(id.c_str()));
    EXPECT_TRUE(t.Layers().empty());
    EXPECT_EQ(asset(t, id), nullptr);
}

// Audio work that keeps its lock does not stop the removal: after three tries it goes ahead.
void removeLayerWhileAudioHoldsItsLock(AeTimeline &t)
{
    const std::string id
        = t.AddLayer(0, "/music/song.mp3", 3, 0, 1000, 0, 0, false, false, false, 0);
    // One promise reports that the audio thread has the lock, the other tells it to let go.
    // Without the first, the removal could run before the lock is taken and the test would prove
    // nothing.
    std::promise<void> held;
    std::promise<void> release;
    std::thread audio([&] {
        t.AudioLock().Lock();
        held.set_value();
        release.get_future().wait();
        t.AudioLock().Unlock();
    });
    held.get_future().wait();
    EXPECT_TRUE(t.RemoveLayer(id.c_str()));
    EXPECT_TRUE(t.Layers().empty());
    // The lock is released after the removal has returned, so a RemoveLayer that waited without
    // limit would hang the test here. The join must come before the promises go out of scope, as
    // the thread uses them by reference.
    release.set_value();
    audio.join();
}

// Creating an empty template on a timeline in use drops its layers and resets the end to 0. At 25
// fps a frame lasts 1000 / 25 = 40 ms.
void emptyTemplate(AeTimeline &t)
{
    t.AddLayer(0, "/pictures/a.png", 1, 0, 1000, 0, 1, false, false, false, 0);
    ASSERT_TRUE(t.CreateEmptyTemplate(320, 240, 25));
    EXPECT_TRUE(t.Layers().empty());
    EXPECT_EQ(t.Info()->endFrame, 0);
    EXPECT_FLOAT_EQ(t.Info()->frameDuration, 40.0f);
    EXPECT_EQ(t.Info()->outputHeight, 240);
}

// Each row gets its own fixture object and so its own timeline; no scenario sees another's layers
// or ids.
class Editing : public ::testing::TestWithParam<EditRow>
{
protected:
    void SetUp() override
    {
        // Registered before any scenario runs, because adding a filter or a preview blur needs its
        // effect to be in the catalogue.
        registerCatalogWithStandIns();
        ASSERT_TRUE(m_timeline.CreateEmptyTemplate(720, 1280, 24));
    }
    // Runs before m_timeline is destroyed, so the timeline's effects are deleted after the
    // catalogue has been emptied.
    void TearDown() override { clearCatalog(); }

    AeTimeline m_timeline;
};

} // namespace

TEST_P(Editing, Scenario)
{
    // A failed ASSERT inside a scenario leaves just that function, so nothing that depends on it
    // may be added after this call.
    GetParam().scenario(m_timeline);
}

// The row name becomes the test name, so it has to be unique within the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Editing,
    ::testing::Values(
        EditRow { "AudioLayerFrom0To120", audioLayer },
        EditRow { "PictureWithImageFilter", pictureWithImageFilter },
        EditRow { "SecondWatermarkIsNull", watermark },
        EditRow { "WatermarkRemovedById", removeWatermarkById },
        EditRow { "UserLayerInFrontOfTheWatermark", userLayerInFrontOfTheWatermark },
        EditRow { "InsertedLayersBehindTheWatermark", insertedLayersBehindTheWatermark },
        EditRow { "PreviewCovers", previewCover },
        EditRow { "PreviewContainsOverBlur", previewContainOverBlur },
        EditRow { "PreviewModesAndColour", previewModesAndColour },
        EditRow { "DummyVideo299FramesAt30", dummyVideo }, EditRow { "DummyCamera", dummyCamera },
        EditRow { "AdjustDuration24At100", insertTime }, EditRow { "RemoveLayer", removeLayer },
        EditRow { "RemoveLayerWithoutAudioLock", removeLayerWhileAudioHoldsItsLock },
        EditRow { "EmptyTemplate", emptyTemplate }),
    [](const ::testing::TestParamInfo<EditRow> &info) { return info.param.name; });

namespace {

struct SeekRow
{
    const char *name;
    int64_t time;
    int playState;
};

class SeekPlayState : public ::testing::TestWithParam<SeekRow>
{
};

} // namespace

// Seeking to the start sets the play state to playing; any other time leaves it.
TEST_P(SeekPlayState, ByTime)
{
    AeTimeline timeline;
    ASSERT_TRUE(timeline.CreateEmptyTemplate(64, 64, 25));
    // State 3 differs from the playing state 1, so both outcomes show: a seek to 0 changes it to
    // 1, a seek to 400 leaves 3.
    timeline.GetGlobalState()->SetPlayState(3);
    timeline.Seek(GetParam().time, nullptr);
    EXPECT_EQ(timeline.GetGlobalState()->GetPlayState(), GetParam().playState);
}

INSTANTIATE_TEST_SUITE_P(Table, SeekPlayState,
                         ::testing::Values(SeekRow { "AtStartPlays", 0, 1 },
                                           SeekRow { "ElsewhereKeeps", 400, 3 }),
                         [](const ::testing::TestParamInfo<SeekRow> &info) {
                             return info.param.name;
                         });

// Seeking hands each layer that plays at the frame, or keeps its asset prepared, its
// asset's position; the others are left where they are.  25 fps: 400 ms is frame 10.
TEST(SeekPreparesAssets, OfActiveAndKeptPreparedLayersOnly)
{
    AeTimeline timeline;
    ASSERT_TRUE(timeline.CreateEmptyTemplate(64, 64, 25));
    JsonPtr assets = parse(R"({"assets":[{"id":"active","p":"a.sil"},{"id":"ended","p":"b.sil"},)"
                           R"({"id":"kept","p":"c.sil"}]})");
    timeline.Info()->assets->LoadAssets(assets.get(), nullptr, nullptr);
    // At frame 10 the first layer is active and the other two have ended at frame 5. The third has
    // a stream and no effects, which makes it keep its asset prepared.
    loadLayers(timeline,
               R"([{"sf":0,"ef":100,"aid":"active"},{"sf":0,"ef":5,"aid":"ended"},)"
               R"({"sf":0,"ef":5,"aid":"kept","vl":3,"effects":[]}])");
    ASSERT_TRUE(timeline.Layers()[2]->KeepsPrepared());
    timeline.Seek(400, nullptr);
    EXPECT_EQ(asset(timeline, "active")->position, 400);
    EXPECT_EQ(asset(timeline, "ended")->position, 0);
    // Its position is taken from its last frame, not from the seek time: 5 * 40 ms = 200.
    EXPECT_EQ(asset(timeline, "kept")->position, 200) << "held at its last frame";
}
