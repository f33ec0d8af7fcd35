/*
 * Maps GUID texts to named factories and creates effects from them. registerEffectCatalog fills
 * the catalogue from the built-in table, and addEffectCatalogEntry takes further entries.
 * createEffectById first looks among the shared instances already made, then runs the factory of
 * the matching entry. Catalogue and shared instances are two separate maps with separate clean-up
 * calls, and one recursive mutex guards both.
 */
#include "engine/AeEffectCatalog.h"

#include "effects/Ae3ColorEffect.h"
#include "effects/Ae3DGlassEffect.h"
#include "effects/AeACVEffect.h"
#include "effects/AeBGRAEffect.h"
#include "effects/AeBaseBlendEffect.h"
#include "effects/AeBeautyEffect.h"
#include "effects/AeBeautyEffectClean.h"
#include "effects/AeBeautyEffectEdge.h"
#include "effects/AeBeautyEffectTeeth.h"
#include "effects/AeBlendEffect.h"
#include "effects/AeBlurBackgroundEffect.h"
#include "effects/AeCartoonEffect.h"
#include "effects/AeColorAdjustEffect.h"
#include "effects/AeColorBalanceEffect.h"
#include "effects/AeColorEffect.h"
#include "effects/AeContrastEffect.h"
#include "effects/AeCornerEffect.h"
#include "effects/AeCropEffect.h"
#include "effects/AeCustomerEffect.h"
#include "effects/AeDeadlytoneEffect.h"
#include "effects/AeDisplacementEffect.h"
#include "effects/AeDistortEffect.h"
#include "effects/AeDistortVertexEffect.h"
#include "effects/AeDistortVertexEffectMul.h"
#include "effects/AeDystickerEffect.h"
#include "effects/AeDytextureEffect.h"
#include "effects/AeEdgeEffect.h"
#include "effects/AeEmbossEffect.h"
#include "effects/AeExposureEffect.h"
#include "effects/AeFaceDistortEffect.h"
#include "effects/AeFitScreenEffect.h"
#include "effects/AeFovyEffect.h"
#include "effects/AeFxaaEffect.h"
#include "effects/AeGaussianblurEffect.h"
#include "effects/AeGhostShadowEffect.h"
#include "effects/AeGlitchEffect.h"
#include "effects/AeGrayEffect.h"
#include "effects/AeHSLEffect.h"
#include "effects/AeHalftoneEffect.h"
#include "effects/AeLiquifyEffect.h"
#include "effects/AeLookupEffect.h"
#include "effects/AeLookupEffectDual.h"
#include "effects/AeMakeupEffect.h"
#include "effects/AeMaskFaceEffect.h"
#include "effects/AeModelEffect.h"
#include "effects/AeMosaicEffect.h"
#include "effects/AeMotionblurEffect.h"
#include "effects/AeMovingTailEffect.h"
#include "effects/AeNoiseEffect.h"
#include "effects/AeParticleEffect.h"
#include "effects/AePencilEffect.h"
#include "effects/AeRadiusblurEffect.h"
#include "effects/AeRaindropEffect.h"
#include "effects/AeRandblurEffect.h"
#include "effects/AeSegFaceEffect.h"
#include "effects/AeShapenEffect.h"
#include "effects/AeThresholdEffect.h"
#include "effects/AeThresholdRGBEffect.h"
#include "effects/AeTileEffect.h"
#include "effects/AeTransCropEffect.h"
#include "effects/AeTransformEffect.h"
#include "effects/AeTranslationEffect.h"
#include "effects/AeTritoneEffect.h"
#include "effects/AeWaterWarpingEffect.h"
#include "effects/AeWhiteBalanceEffect.h"
#include "effects/AeYUVEffect.h"
#include "engine/AeBaseEffectGL.h"

#include <map>
#include <memory>

namespace AE_TL {

namespace {

// One line of the constant table below. It holds plain pointers to literals, and
// registerEffectCatalog turns each row into a catalogue entry.
struct BuiltInRow
{
    // The lookup key, compared as exact text: the table is in upper case, so a lower-case spelling
    // of the same GUID is not found.
    const char *guid;
    // A label for display and listing, not a key: BEAUTYEDGE stands on two rows with different
    // GUIDs.
    const char *name;
    // Called with the requested GUID, so several rows can share one class and the constructor can
    // tell them apart. AeYUVEffect does this: it serves both YUV and YUVP and compares the id to
    // choose its shader.
    AeEffectFactory factory;
};

// Registration order; the GUID texts are what template files store.
const BuiltInRow kBuiltInRows[] = {
    { "3980BC84-8826-47FD-8D8C-2A3BAD7A8807", "BASE",
      createEffect<AeBaseEffectGL> }, // AeBaseEffectGL
    { "125459F4-CC21-428E-80A3-6D8193F2408D", "TRANSFORM",
      createEffect<AeTransformEffect> }, // AeTransformEffect
    { "855F0C61-974F-45C4-BE82-6AAC01387CD6", "TRANSFORM3D",
      createEffect<AeTransformEffect> }, // AeTransformEffect
    { "0C8B7E3E-E204-4927-88C3-44062796C074", "TRANSFORMSTICKER",
      createEffect<AeTransformEffect> }, // AeTransformEffect
    { "E9008060-B5FE-4218-8941-BE0C0BF5621C", "TRANSFORMYUV",
      createEffect<AeTransformEffect> }, // AeTransformEffect
    { "DC896F70-19EA-4B90-A453-3A605131C097", "TRANSFORMYUVEX",
      createEffect<AeTransformEffect> }, // AeTransformEffect
    { "404B62F4-5D50-4F40-BB32-FB93A597BBB9", "TRANSFORMCROP",
      createEffect<AeTransformEffect> }, // AeTransformEffect
    { "892FF450-020A-47F7-9B59-A6DECAEED7B9", "TRANSCROP",
      createEffect<AeTransCropEffect> }, // AeTransCropEffect
    { "7D985872-4581-4642-A391-ABFA362D25BF", "BLEND",
      createEffect<AeBlendEffect> }, // AeBlendEffect
    { "A71812E6-8BE5-4039-AD53-55CB0BCF9458", "RANDBLUR",
      createEffect<AeRandblurEffect> }, // AeRandblurEffect
    { "E8B5081D-A5A8-4E80-901C-9EBD199FC31F", "HALFTONE",
      createEffect<AeHalftoneEffect> }, // AeHalftoneEffect
    { "287FCB82-F678-4869-9568-8A6016F8EAF5", "LOOKUP",
      createEffect<AeLookupEffect> }, // AeLookupEffect
    { "F20E4009-443B-4852-872D-D178A3C281AB", "LOOKUPSMALL",
      createEffect<AeLookupEffect> }, // AeLookupEffect
    { "3730E6CD-60BD-4052-8C62-BD462C3BBC1E", "LOOKUPDUAL",
      createEffect<AeLookupEffectDual> }, // AeLookupEffectDual
    { "D0AA85E0-2EB1-4B49-A714-19FF4D6E4752", "DYTEXTURE",
      createEffect<AeDytextureEffect> }, // AeDytextureEffect
    { "98F0FBA7-789F-4709-B999-FC0E173CD87E", "GRAY", createEffect<AeGrayEffect> }, // AeGrayEffect
    { "3BED73ED-F79F-4CA5-8813-FEFB4D21121E", "RADIUSBLUR",
      createEffect<AeRadiusblurEffect> }, // AeRadiusblurEffect
    { "ECC8CF2A-6EEC-49EE-80EF-DC43CAFC8568", "CORNER",
      createEffect<AeCornerEffect> }, // AeCornerEffect
    { "04281934-ECC6-4126-BA85-9561EEE46AB7", "EMBOSS",
      createEffect<AeEmbossEffect> }, // AeEmbossEffect
    { "C48AB4DB-76E4-4C19-9CF4-3E254BA7EB01", "YUV", createEffect<AeYUVEffect> }, // AeYUVEffect
    { "9D822081-68F3-4437-8D0E-B0B643F50595", "YUVP", createEffect<AeYUVEffect> }, // AeYUVEffect
    { "B99F5ED7-7451-423A-ADB1-4CDC2387C674", "TRANSLATION",
      createEffect<AeTranslationEffect> }, // AeTranslationEffect
    { "8B279164-EA2C-4E4A-83E6-5EF501146D10", "TILE", createEffect<AeTileEffect> }, // AeTileEffect
    { "18004A16-41A8-4EBC-B6A6-DAA20277E299", "THRESHOLDRGB",
      createEffect<AeThresholdRGBEffect> }, // AeThresholdRGBEffect
    { "3D29BB22-A277-45CC-A0DE-EFD7578AC9B2", "GAUSSIANBLURFAST",
      createEffect<AeGaussianblurEffect> }, // AeGaussianblurEffect
    { "A893EF33-D29C-4009-97F3-2269B5CF8F0F", "GASSIANALPHA",
      createEffect<AeGaussianblurEffect> }, // AeGaussianblurEffect
    { "CCB7E9BF-E992-4621-A124-1534D1131B42", "GAUSSIANBLUR",
      createEffect<AeGaussianblurEffect> }, // AeGaussianblurEffect
    { "04516844-A7CD-4F58-99EE-07AEDF50A7DE", "HSL", createEffect<AeHSLEffect> }, // AeHSLEffect
    { "71089D0C-8858-47C3-A1F3-970BB0DA80BC", "HSLEX", createEffect<AeHSLEffect> }, // AeHSLEffect
    { "81DC2E79-59CB-44E5-9F0F-D4C283F10976", "BGRA", createEffect<AeBGRAEffect> }, // AeBGRAEffect
    { "32CD744B-A2B7-4FA0-8099-403AD3283883", "COLOR",
      createEffect<AeColorEffect> }, // AeColorEffect
    { "D77D5BB0-B908-4756-B3AB-660166BA0830", "FOVY", createEffect<AeFovyEffect> }, // AeFovyEffect
    { "DE4AC76F-8810-4C3C-B8E6-1FF592BB728E", "3DGLASS",
      createEffect<Ae3DGlassEffect> }, // Ae3DGlassEffect
    { "773CB810-DD7C-4431-B131-753B88CD166E", "MOSAIC",
      createEffect<AeMosaicEffect> }, // AeMosaicEffect
    { "DE982004-CBCF-4F96-A5E9-36A40C4B825A", "MOTIONBLUR",
      createEffect<AeMotionblurEffect> }, // AeMotionblurEffect
    { "079129A2-AC44-40D1-BA5C-5E2C655CC99F", "CONTRAST",
      createEffect<AeContrastEffect> }, // AeContrastEffect
    { "8417B570-CB2C-4E75-A2EB-81D9063BC961", "SOFTLIGHTBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "3B1F6DAC-FC30-4D50-A890-9899C7EE28E4", "MULTIPLYBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "BF3C3747-8B03-4FE2-AB3D-A646A57268C5", "SCREENBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "CAC930E0-E6E6-4E42-B1DE-233550848132", "TRITONE",
      createEffect<AeTritoneEffect> }, // AeTritoneEffect
    { "DA9E87E8-C762-4A9A-8630-B53676E008AF", "EDGE", createEffect<AeEdgeEffect> }, // AeEdgeEffect
    { "276E238F-7593-4DE9-B37F-F704CBA2E5C1", "CARTOON",
      createEffect<AeCartoonEffect> }, // AeCartoonEffect
    { "84ABBF1C-4EB4-47FA-B27B-65F7B6BE6BED", "OVERLAYBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "EF22B610-E05D-4269-838E-30DBF61BCC72", "DARKENBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "6C7D04B7-B7A5-4DC0-833E-1E8E580C12E8", "LIGHTNEDBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "1425749B-2E53-4EC5-B8EA-BB8EA2AC3DF4", "COLORDODGEBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "002B81C2-73F1-4033-BF7D-C660D2E97166", "COLORBURNBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "750D3898-1AD0-46B0-A53F-DCD096F50DBA", "HARDLIGHTBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "A9207681-3800-4802-86F3-CE20D526BBF3", "DIFFERENCEBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "1653F561-FCAD-4989-803F-6E201BCE1E35", "EXCLUSIONBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "A42E3D10-9894-4A30-91D8-0A4EDDEA3E8F", "HUEBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "3E845C05-7D83-4D75-B023-74E65A677758", "SATURATIONBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "C9B3CB9B-2A62-4F4B-8B5C-B36574958FDF", "COLORBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "4F69A583-7557-4459-8AC4-27B0CE23616E", "LUMINOSITYBLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "B6D536D3-AF29-4406-AE3F-4F7A87646656", "EXTRABLEND",
      createEffect<AeBaseBlendEffect> }, // AeBaseBlendEffect
    { "1C44E215-EDCA-438E-8257-D2243B7689D3", "GHOSTSHADOW",
      createEffect<AeGhostShadowEffect> }, // AeGhostShadowEffect
    { "BE402E34-BBC8-43F7-9220-D561889810DE", "THRESHOLD",
      createEffect<AeThresholdEffect> }, // AeThresholdEffect
    { "54CF6F8F-C470-4482-9785-64C01FA2086B", "RAINDROP",
      createEffect<AeRaindropEffect> }, // AeRaindropEffect
    { "30D4B5D5-F95C-409B-A08E-DF148ECB8864", "DEADLYTONE",
      createEffect<AeDeadlytoneEffect> }, // AeDeadlytoneEffect
    { "016F6AF0-D4B0-4E49-9CEF-5CFE885F1094", "EDGEGROW",
      createEffect<AeEdgeEffect> }, // AeEdgeEffect
    { "8859BCDC-5611-4824-8281-627CDF52A01A", "HSLCOLOR",
      createEffect<AeHSLEffect> }, // AeHSLEffect
    { "BA16B106-5090-4B7F-9744-0731B979B4BC", "PARTICLE",
      createEffect<AeParticleEffect> }, // AeParticleEffect
    { "AC6F6465-3714-4CFE-B1D6-7358214C27C2", "WHITEBALANCE",
      createEffect<AeWhiteBalanceEffect> }, // AeWhiteBalanceEffect
    { "A60DB01D-9BD1-4A1F-B23B-8DE0000CED2A", "EXPOSURE",
      createEffect<AeExposureEffect> }, // AeExposureEffect
    { "0FACC97A-304D-4BA5-B501-BB149B5D3DA6", "ACV", createEffect<AeACVEffect> }, // AeACVEffect
    { "B5CBB955-098A-4FFA-868F-787DFD8AB23F", "FXAA", createEffect<AeFxaaEffect> }, // AeFxaaEffect
    { "9E711A4E-D51E-4450-B8D2-DEF8A27DAA5C", "NOISE",
      createEffect<AeNoiseEffect> }, // AeNoiseEffect
    { "905414D1-0C53-4BAA-B939-5FCC353D9957", "GLITCH",
      createEffect<AeGlitchEffect> }, // AeGlitchEffect
    { "A4FF3F63-DD4E-4892-978A-92778ED8D378", "GLITCH2",
      createEffect<AeGlitchEffect> }, // AeGlitchEffect
    { "3C6FC61B-6562-478C-B66A-ABF23D8EF20E", "MOVINGTAIL",
      createEffect<AeMovingTailEffect> }, // AeMovingTailEffect
    { "67EF3E55-5950-4558-A6C0-CA061BFA9E22", "COLORADJUST",
      createEffect<AeColorAdjustEffect> }, // AeColorAdjustEffect
    { "7FB76DFA-468B-498E-8065-921B5959789A", "CROP", createEffect<AeCropEffect> }, // AeCropEffect
    { "509C67F5-B6D8-4D51-BF46-D6827A7392D5", "COLORBALANCE",
      createEffect<AeColorBalanceEffect> }, // AeColorBalanceEffect
    { "6C23A803-923A-4166-9C83-443C71FB1B50", "SHAPEN",
      createEffect<AeShapenEffect> }, // AeShapenEffect
    { "EC4A044B-EF90-4906-8040-C1A4FCCC19C2", "MASKFACE",
      createEffect<AeMaskFaceEffect> }, // AeMaskFaceEffect
    { "FD3153A2-01BA-4E2C-B497-EA6C00E7D17A", "CUSTOMERMASKFACE",
      createEffect<AeMaskFaceEffect> }, // AeMaskFaceEffect
    { "A74903A8-8447-4F1E-8D10-1FF4D8EBC034", "NORMALMASKFACE",
      createEffect<AeMaskFaceEffect> }, // AeMaskFaceEffect
    { "700EF7D0-E2E4-4DDA-B4A4-EFA2EA850A35", "DYNAMICSTICKER",
      createEffect<AeDystickerEffect> }, // AeDystickerEffect
    { "6F0DB9C5-D62B-4B43-B031-0046E481DD06", "CUSTOMER",
      createEffect<AeCustomerEffect> }, // AeCustomerEffect
    { "402619DB-475C-464C-B14B-329FCA45A9A3", "MODEL",
      createEffect<AeModelEffect> }, // AeModelEffect
    { "15B127EC-01CF-41C8-ACE7-8986ABFD14A4", "FITSCREEN",
      createEffect<AeFitScreenEffect> }, // AeFitScreenEffect
    { "DE4D35CF-E8D9-4EEB-AA07-B846FCD70B16", "3COLOR",
      createEffect<Ae3ColorEffect> }, // Ae3ColorEffect
    { "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79", "FACEDISTORT",
      createEffect<AeFaceDistortEffect> }, // AeFaceDistortEffect
    { "5B508BBA-F814-45EC-BD65-2BB88074068C", "FACEDISTORTMUL",
      createEffect<AeDistortVertexEffectMul> }, // AeDistortVertexEffectMul
    { "FFCB80CC-F553-475B-B38A-2CF88CCAA40C", "DISTORTVERTEX",
      createEffect<AeDistortVertexEffect> }, // AeDistortVertexEffect
    { "ECC996FC-EFA0-4AEE-9AA2-7335B2EB4483", "DISTORT",
      createEffect<AeDistortEffect> }, // AeDistortEffect
    { "69761BBD-6099-441B-84FE-D951A203CF3C", "BEAUTYCLEAN",
      createEffect<AeBeautyEffectClean> }, // AeBeautyEffectClean
    { "C6BE43A2-F770-45E2-92FC-8467E3AA601E", "BEAUTYHEAVY",
      createEffect<AeBeautyEffectClean> }, // AeBeautyEffectClean
    { "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432", "BEAUTYTEETH",
      createEffect<AeBeautyEffectTeeth> }, // AeBeautyEffectTeeth
    { "459203F7-565E-45EF-A2FD-A402E5DCF709", "BEAUTYEDGE",
      createEffect<AeBeautyEffectEdge> }, // AeBeautyEffectEdge
    { "5094B91C-DF6B-4601-B281-1B80BC82DE1C", "BEAUTYEDGE",
      createEffect<AeBeautyEffectEdge> }, // AeBeautyEffectEdge
    { "DDD8894B-3C51-4DBA-BF75-CEF416A7A6AC", "BEAUTY",
      createEffect<AeBeautyEffect> }, // AeBeautyEffect
    { "62830694-DE1B-4F3D-86A9-41E6EF12C4C6", "MAKEUP",
      createEffect<AeMakeupEffect> }, // AeMakeupEffect
    { "2C4E8AB7-1130-456D-BF0C-FB95202AE712", "LIQUIFY",
      createEffect<AeLiquifyEffect> }, // AeLiquifyEffect
    { "B54A91A4-9438-493B-ACD7-268F5DEE144D", "WATERWARPING",
      createEffect<AeWaterWarpingEffect> }, // AeWaterWarpingEffect
    { "5DBE9941-2F4F-4A75-BE02-CE78E575C970", "DISPLACEMENT",
      createEffect<AeDisplacementEffect> }, // AeDisplacementEffect
    { "EC5AEC39-6C6D-4817-BCE1-D59996875BFF", "BACKGROUNDBLUR",
      createEffect<AeBlurBackgroundEffect> }, // AeBlurBackgroundEffect
    { "70306413-C122-4468-95C4-14BFBBFBC0EC", "PENCIL",
      createEffect<AePencilEffect> }, // AePencilEffect
    { "0F3D5B74-593D-41FC-896F-A4A07965CF3F", "PENCILEX",
      createEffect<AePencilEffect> }, // AePencilEffect
    { "4B42C5BF-3810-42BE-BFDD-D55033EA62D5", "SEGFACE",
      createEffect<AeSegFaceEffect> }, // AeSegFaceEffect
};

// Marks the built-in table as loaded, so it has to stay equal to the GUID of the TRANSFORM row. If
// the two drifted apart, the early return in registerEffectCatalog would stop working and each
// call would walk the table again, with every row refused as a duplicate.
constexpr const char *kTransformGuid = "125459F4-CC21-428E-80A3-6D8193F2408D";

// The map is a function-local static, built on first use, so code that runs during static
// initialisation can already reach it. Its construction is thread-safe but access to its contents
// is not: callers take effectCatalogMutex() first. Being a std::map, it keeps the entries sorted
// by GUID text.
std::map<std::string, std::unique_ptr<AeEffectCatalogEntry>> &catalog()
{
    static std::map<std::string, std::unique_ptr<AeEffectCatalogEntry>> entries;
    return entries;
}

// Holds the one instance of each effect that reports IsSharedInstance(). The cache owns these raw
// pointers, yet destroying the map does not delete what they point at; releaseSharedEffects has to
// be called for that.
std::map<std::string, AeEffectInterface *> &sharedCache()
{
    static std::map<std::string, AeEffectInterface *> instances;
    return instances;
}

} // namespace

// Recursive because registerEffectCatalog holds it while addEffectCatalogEntry locks it again,
// which would deadlock a plain mutex. Factories run under it too, so an effect that creates
// another effect by GUID in its constructor can re-enter on the same thread. Code outside can hold
// it to make several catalogue calls act as one step.
std::recursive_mutex &effectCatalogMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Can be called repeatedly: the first call loads the table, the next finds the TRANSFORM GUID and
// returns. After clearEffectCatalog the GUID is gone, so a further call loads everything again.
void registerEffectCatalog()
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    // One GUID stands for the whole table. An entry added by hand under this GUID before the first
    // call would therefore keep all built-in rows out.
    if (catalog().count(kTransformGuid) != 0) {
        return;
    }
    // The result of each addition is ignored: if a GUID is already taken by an entry added
    // earlier, that entry stays and the built-in row is dropped.
    for (const BuiltInRow &row : kBuiltInRows) {
        addEffectCatalogEntry(row.guid, AeEffectCatalogEntry { row.guid, row.name, row.factory });
    }
}

// The first entry for a GUID wins; a second one is refused with false and changes nothing. The key
// is the guid argument, which is not compared with the GUID inside the entry, so callers have to
// keep the two equal.
bool addEffectCatalogEntry(const std::string &guid, const AeEffectCatalogEntry &entry)
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    if (catalog().count(guid) != 0) {
        return false;
    }
    // The catalogue stores its own copy on the heap, so the caller's entry may be a temporary, as
    // it is in registerEffectCatalog.
    catalog().emplace(guid, std::unique_ptr<AeEffectCatalogEntry>(new AeEffectCatalogEntry(entry)));
    return true;
}

// Drops the entries but no effects. Instances handed out earlier live on, and a shared one is
// still returned by createEffectById, because the cache is searched before the catalogue.
void clearEffectCatalog()
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    catalog().clear();
}

// Answers null for a Skip lookup, an unknown GUID, an entry without a factory and a construction
// that throws. Ownership depends on the effect: a shared instance belongs to the cache and must
// not be deleted by the caller, while for other effects each call runs the factory again and the
// cache keeps no pointer to the result.
AeEffectInterface *createEffectById(const std::string &guid, AeEffectLookup lookup)
{
    // Skip returns before the lock is taken, so it does not wait for a creation running on another
    // thread.
    if (lookup == AeEffectLookup::Skip) {
        return nullptr;
    }
    // Held until the factory has returned and the cache is filled. Two threads asking for the same
    // shared effect therefore get one instance: the second waits here and then finds it in the
    // cache.
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    try {
        const auto cached = sharedCache().find(guid);
        if (cached != sharedCache().end() && cached->second != nullptr) {
            return cached->second;
        }
        const auto found = catalog().find(guid);
        // The end test must come first, since found->second may be read only for a real entry.
        if (found == catalog().end() || found->second->factory == nullptr) {
            return nullptr;
        }
        AeEffectInterface *effect = found->second->factory(guid);
        // Whether an effect is shared is known only from a built instance, so the first request
        // always goes through the factory; later requests for that GUID stop at the cache lookup
        // above.
        if (effect != nullptr && effect->IsSharedInstance()) {
            sharedCache().emplace(guid, effect);
        }
        return effect;
    } catch (...) {
        // No exception leaves the engine: a failed construction is a failed creation.
        return nullptr;
    }
}

// An empty string stands for both a Skip lookup and an unknown GUID. The name is returned as a
// string of its own, so it stays valid after the lock is released and after the catalogue is
// cleared.
std::string getEffectNameById(const std::string &guid, AeEffectLookup lookup)
{
    if (lookup == AeEffectLookup::Skip) {
        return std::string();
    }
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    const auto found = catalog().find(guid);
    return found == catalog().end() ? std::string() : found->second->name;
}

// Deletes the shared instances, so pointers to them obtained from createEffectById are invalid
// afterwards; the next request builds a new one. Call it while the GL context is current:
// destructors such as that of AeBaseEffectGL delete their GL objects only then.
void releaseSharedEffects()
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    auto &cache = sharedCache();
    // Starts from begin() on every round instead of keeping an iterator, so the loop stays valid
    // even if a destructor changes the cache.
    while (!cache.empty()) {
        auto first = cache.begin();
        AeEffectInterface *effect = first->second;
        // Erased before the delete, so a destructor that calls back into the catalogue cannot be
        // handed the instance being destroyed.
        cache.erase(first);
        delete effect;
    }
}

// Returns GUID and name pairs as a snapshot that later changes to the catalogue do not touch. The
// order is that of the GUID texts, not of the table: with the built-in rows alone, 002B81C2...
// (COLORBURNBLEND) comes first although BASE heads the table.
std::vector<std::pair<std::string, std::string>> listEffectCatalog()
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto &entry : catalog()) {
        rows.emplace_back(entry.first, entry.second->name);
    }
    return rows;
}

} // namespace AE_TL
