// Still-picture preview: the picture scaled into a view, over a blurred copy of itself when
// it does not fill the view.
#include "effects/AeEffectGuids.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineEditParts.h"

#include <algorithm>

namespace AE_TL {

namespace {

// The blurred background of modes 0 and 1; null for other modes or when the blur is missing.
AeEffect *backgroundBlur(int mode)
{
    if (mode == 1) {
        return AeEffect::CreateFromGuid(kGuidGaussianBlur, 1);
    }
    if (mode == 0) {
        return AeEffect::CreateFromGuid(kGuidRandBlur, 1);
    }
    return nullptr;
}

} // namespace

// Builds the layer for a picture of a by b in a view of c by d, and for some modes a second one as
// background. Both stay in m_previewLayers and belong to the timeline until ReleasePreAsset, so
// the caller must not delete the returned layer. A size of zero or less gives null.
AeLayer *AeTimeline::PreAsset(const uint8_t *pixels, int a, int b, int c, int d, int mode)
{
    if (!EnsureInfo() || a <= 0 || b <= 0 || c <= 0 || d <= 0) {
        return nullptr;
    }
    AeTimelineInfo *info = m_info.get();
    m_viewWidth = c;
    m_viewHeight = d;
    const float sy = static_cast<float>(d) / static_cast<float>(b);
    const float sx = static_cast<float>(c) / static_cast<float>(a);
    const float cover = std::max(sy, sx) * 100.0f;
    const float contain = std::min(sy, sx) * 100.0f;
    // A 1920x1080 picture in a 1080x1920 view has cover 177.8 and contain 56.25; 56.25 is below
    // 100, so it does not fit and is shown whole at 56.25 percent.
    const bool fits = contain >= cover * 0.5625f;
    // Enlarges tall pictures that do not fit: 1000x2000 in a 2000x1000 view has contain 50 and m
    // 1.7, giving a scale of 85.
    const float m = std::max(static_cast<float>(b) * 0.85f / static_cast<float>(a), 1.0f);
    float scale = fits ? cover : m * contain;
    float offset = 0.0f;
    if (mode == 5 || mode == 6) {
        scale = sx * 100.0f;
        // Half of what the width-fitted picture has beyond the view, as a share of the view
        // height: 1000x2000 in a 500x500 view becomes 1000 high, so the offset is 0.5.
        offset
            = (sx * static_cast<float>(b) - static_cast<float>(d)) * 0.5f / static_cast<float>(d);
        outputLog("Offset = %f\n", offset);
    }
    std::unique_ptr<AeLayer> layer(AeLayer::Create(info));
    if (!layer) {
        return nullptr;
    }
    setPointKeyFrame(*layer, kGuidTransform, 2, scale, -scale);
    if (mode == 5 || mode == 6) {
        setPointKeyFrame(*layer, kGuidTransform, 0, 0.0f, -offset);
    }
    const std::string id = info->assets->NewId(AeAssetPicture, false);
    layer->SetAssetId(id);
    auto asset = std::make_unique<AeAsset>(info);
    asset->SetKind(AeAssetPicture);
    asset->width = a;
    asset->height = b;
    // Without pixels the asset is still added, with its size but no texture.
    if (pixels != nullptr) {
        GLuint texture = 0;
        createTexture(&texture);
        uploadTexture(texture, pixels, a, b, GL_RGBA, GL_RGBA);
        asset->HoldTexture(static_cast<int>(texture), AeTextureOwner::Own);
    }
    asset->SetId(id);
    info->assets->AddAsset(asset.release());
    AeLayer *picture = layer.release();
    m_previewLayers.push_back(picture);
    if (mode == 2 || mode == 6) {
        info->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    } else if (mode == 3) {
        info->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (!fits && (mode == 0 || mode == 1)) {
        std::unique_ptr<AeLayer> background(AeLayer::Create(info));
        if (background) {
            // The background names the same asset as the picture, so the pixels are uploaded once.
            background->SetAssetId(id);
            setPointKeyFrame(*background, kGuidTransform, 2, cover, -cover);
            if (AeEffect *blur = backgroundBlur(mode)) {
                background->InsertEffect(static_cast<int>(background->Effects().size()), blur);
                if (mode == 1) {
                    setFloatKeyFrame(*background, kGuidGaussianBlur, 0, 30.0f);
                } else {
                    setIntKeyFrame(*background, kGuidRandBlur, 1, 1);
                    setFloatKeyFrame(*background, kGuidRandBlur, 2, 0.2f);
                }
            } else {
                outputLog("preview background shown without blur: the blur is not available\n");
            }
            m_previewLayers.push_back(background.release());
        }
    }
    return picture;
}

// Needs the GL context, since each layer gives up its GL objects before it is deleted. The picture
// and its background share one asset id, so RemoveAsset can be called twice with the same id.
void AeTimeline::ReleasePreAsset()
{
    for (AeLayer *layer : m_previewLayers) {
        layer->ReleaseGL();
        if (m_info) {
            m_info->assets->RemoveAsset(layer->AssetId());
        }
        delete layer;
    }
    m_previewLayers.clear();
}

} // namespace AE_TL
