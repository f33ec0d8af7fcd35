#include "effects/AeEffectChain.h"

#include "effects/AeBGRAEffect.h"
#include "effects/AeChainReads.h"
#include "effects/AeCropEffect.h"
#include "effects/AeEmbossEffect.h"
#include "effects/AeTransCropEffect.h"
#include "effects/AeTransformEffect.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/FrameBufferPool.h"

#include <typeinfo>

namespace AE_TL {

namespace {

constexpr int kChainTexCoordSet = 2;

// The window of a step that copies each texel of its input onto its own pixel and cuts
// the copy to that window; false for every other step.
bool copiesCutToWindow(const AeEffectInterface *effect, int width, int height,
                       AeCropExtents &window)
{
    if (effect == nullptr) {
        return false;
    }
    const std::type_info &type = typeid(*effect);
    if (type == typeid(AeBaseEffectGL)) {
        const auto *copy = static_cast<const AeBaseEffectGL *>(effect);
        window = AeCropExtents { 1.0f, 1.0f, 1.0f, 1.0f };
        return copy->IsInitialised();
    }
    if (type == typeid(AeTransCropEffect)) {
        const auto *cut = static_cast<const AeTransCropEffect *>(effect);
        window = cut->Window();
        return cut->IsInitialised();
    }
    if (type == typeid(AeTransformEffect)) {
        const auto *transform = static_cast<const AeTransformEffect *>(effect);
        window = transform->CropWindow();
        return transform->IsPixelAligned(width, height);
    }
    return false;
}

// Draws a step; over a freshly cleared target a one-pass effect leaves blending off.
void drawStep(const AeChainStep &step, uint32_t texture, AeDrawTarget target)
{
    if (step.draw) {
        step.draw(texture);
        return;
    }
    if (step.effect == nullptr) {
        return;
    }
    AeBaseEffectGL *onePass
        = drawsInOnePass(*step.effect) ? static_cast<AeBaseEffectGL *>(step.effect) : nullptr;
    if (onePass != nullptr) {
        onePass->SetDrawTarget(target);
    }
    step.effect->Render(texture, kAeNoTexture, kChainTexCoordSet, 0);
    if (onePass != nullptr) {
        onePass->SetDrawTarget(AeDrawTarget::Any);
    }
}

// Scissor state of the caller, put back after a folded draw.
class ScissorScope
{
public:
    explicit ScissorScope(const AePixelRect &rect)
    {
        m_wasEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glGetIntegerv(GL_SCISSOR_BOX, m_box);
        glEnable(GL_SCISSOR_TEST);
        glScissor(rect.x, rect.y, rect.width, rect.height);
    }
    ~ScissorScope()
    {
        glScissor(m_box[0], m_box[1], m_box[2], m_box[3]);
        if (!m_wasEnabled) {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    ScissorScope(const ScissorScope &) = delete;
    ScissorScope &operator=(const ScissorScope &) = delete;

private:
    bool m_wasEnabled = false;
    GLint m_box[4] = { 0, 0, 0, 0 };
};

int64_t area(const AePixelRect &rect)
{
    return static_cast<int64_t>(rect.width) * rect.height;
}

// The parts of `outer` outside `inner` (which lies within it): up to four bands below,
// above, left and right of it.  Empty bands are left out.
std::vector<AePixelRect> bandsAround(const AePixelRect &outer, const AePixelRect &inner)
{
    std::vector<AePixelRect> bands;
    if (inner.width <= 0 || inner.height <= 0) {
        bands.push_back(outer);
        return bands;
    }
    const int outerTop = outer.y + outer.height;
    const int innerTop = inner.y + inner.height;
    const AePixelRect candidates[4] = {
        { outer.x, outer.y, outer.width, inner.y - outer.y },
        { outer.x, innerTop, outer.width, outerTop - innerTop },
        { outer.x, inner.y, inner.x - outer.x, inner.height },
        { inner.x + inner.width, inner.y, outer.x + outer.width - (inner.x + inner.width),
          inner.height },
    };
    for (const AePixelRect &band : candidates) {
        if (band.width > 0 && band.height > 0) {
            bands.push_back(band);
        }
    }
    return bands;
}

} // namespace

// Effects that draw through targets of their own are left out: a scissor would cut their
// inner passes too.
bool drawsInOnePass(const AeEffectInterface &effect)
{
    const std::type_info &type = typeid(effect);
    return type == typeid(AeBaseEffectGL) || type == typeid(AeCropEffect)
        || type == typeid(AeEmbossEffect) || type == typeid(AeTransCropEffect)
        || type == typeid(AeTransformEffect) || type == typeid(AeBGRAEffect);
}

bool coversWholeTarget(const AeEffectInterface &effect)
{
    const std::type_info &type = typeid(effect);
    const bool wholeQuad = type == typeid(AeBaseEffectGL) || type == typeid(AeCropEffect)
        || type == typeid(AeEmbossEffect) || type == typeid(AeBGRAEffect);
    // An effect without its program draws nothing at all.
    return wholeQuad && static_cast<const AeBaseEffectGL &>(effect).IsInitialised();
}

bool drawsAlikeFlippedAndSwapped(const AeEffectInterface &effect)
{
    const std::type_info &type = typeid(effect);
    return type == typeid(AeBaseEffectGL) || type == typeid(AeCropEffect)
        || type == typeid(AeEmbossEffect);
}

bool isPlainCopy(const AeEffectInterface &effect)
{
    return typeid(effect) == typeid(AeBaseEffectGL);
}

AeEffectChain::AeEffectChain(FrameBufferPool &pool)
    : m_pool(pool)
{ }

AePixelRect AeEffectChain::PixelsReadFrom(const std::vector<AeChainStep> &steps, size_t next,
                                          size_t foldEnd, int width, int height) const
{
    const AePixelRect whole { 0, 0, width, height };
    if (next >= steps.size()) {
        // The chain's result: all of it is the caller's.
        return whole;
    }
    const AeChainStep &head = steps[next];
    if (head.draw || head.effect == nullptr) {
        return whole;
    }
    AePixelRect window = whole;
    const size_t folded
        = next < foldEnd ? FoldedAfter(steps, next, foldEnd, width, height, window) : 0;
    if (folded == 0) {
        window = whole;
    }
    // Beyond its window the draw leaves the cleared colour: it reads nothing there.
    const AePixelRect drawn = intersectPixelRects(
        window, PixelsReadFrom(steps, next + folded + 1, foldEnd, width, height));
    AePixelRect read;
    if (!chainInputRead(*head.effect, drawn, width, height, read)) {
        return whole;
    }
    return read;
}

size_t AeEffectChain::FoldedAfter(const std::vector<AeChainStep> &steps, size_t head, size_t end,
                                  int width, int height, AePixelRect &window) const
{
    const AeChainStep &first = steps[head];
    if (first.draw || first.effect == nullptr || !drawsInOnePass(*first.effect)) {
        return 0;
    }
    window = AePixelRect { 0, 0, width, height };
    size_t folded = 0;
    for (size_t next = head + 1; next < end; ++next) {
        const AeChainStep &step = steps[next];
        AeCropExtents extents {};
        AePixelRect cut;
        if (step.draw || !copiesCutToWindow(step.effect, width, height, extents)
            || !cropWindowPixels(extents, width, height, cut)) {
            break;
        }
        window = intersectPixelRects(window, cut);
        ++folded;
    }
    return folded;
}

uint32_t AeEffectChain::Run(const std::vector<AeChainStep> &steps, uint32_t input, int width,
                            int height, AeChainEnd end)
{
    m_passes = 0;
    m_drawnPixels = 0;
    m_clearedPixels = 0;
    uint32_t latest = input;
    if (steps.empty()) {
        return end == AeChainEnd::PoolTarget ? latest : kAeNoTexture;
    }
    // The step that draws into the caller's target never folds: what lies under its cut
    // is the caller's picture, not transparent black.
    const size_t foldEnd = end == AeChainEnd::BoundTarget ? steps.size() - 1 : steps.size();
    const bool mayFold = clearColourIsTransparentBlack();
    size_t k = 0;
    while (k < steps.size()) {
        const bool intoBound = end == AeChainEnd::BoundTarget && k + 1 == steps.size();
        AeFrameBuffer *target = nullptr;
        if (!intoBound) {
            target = m_pool.Acquire(width, height, AeDepth::None, AeStencil::None);
        }
        const bool ownTarget = target != nullptr && target->initialised;
        const bool clearTarget = mayFold && ownTarget;
        const AeDrawTarget state
            = clearTarget ? AeDrawTarget::ClearedTransparent : AeDrawTarget::Any;
        AePixelRect window { 0, 0, width, height };
        const size_t folded = clearTarget && k < foldEnd
            ? FoldedAfter(steps, k, foldEnd, width, height, window)
            : 0;
        if (folded == 0) {
            window = AePixelRect { 0, 0, width, height };
        }
        // An intermediate picture is made only where the rest of the chain reads it; a
        // clip would cut the inner passes of an effect that draws through targets of its own.
        const AeChainStep &head = steps[k];
        const bool clippable = !head.draw && head.effect != nullptr && drawsInOnePass(*head.effect);
        const AePixelRect needed = ownTarget && clippable
            ? PixelsReadFrom(steps, k + folded + 1, mayFold ? foldEnd : 0, width, height)
            : AePixelRect { 0, 0, width, height };
        const bool partial = needed.width != width || needed.height != height;
        const AePixelRect clip = intersectPixelRects(window, needed);
        // Without blending a whole-target quad writes every pixel of its clip: only the
        // pixels read outside the clip need clearing.
        const bool overwrites = clearTarget && clippable && coversWholeTarget(*head.effect);
        if (target != nullptr) {
            target->Bind(partial || overwrites ? AeClear::Keep : AeClear::Clear);
        }
        if (ownTarget && (partial || overwrites)) {
            for (const AePixelRect &band :
                 overwrites ? bandsAround(needed, clip) : std::vector<AePixelRect> { needed }) {
                ScissorScope scissor(band);
                glClear(GL_COLOR_BUFFER_BIT);
                m_clearedPixels += area(band);
            }
        } else if (ownTarget) {
            m_clearedPixels += static_cast<int64_t>(width) * height;
        }
        m_drawnPixels += area(clip);
        if (folded > 0 || partial) {
            ScissorScope scissor(clip);
            drawStep(head, latest, state);
        } else {
            drawStep(head, latest, state);
        }
        ++m_passes;
        m_pool.ReleaseByTexture(latest);
        k += folded + 1;
        if (target != nullptr) {
            target->Unbind();
            latest = target->texture;
        } else if (!intoBound) {
            // No target to hand on: the picture is lost, the later steps draw nothing.
            return kAeNoTexture;
        }
    }
    return end == AeChainEnd::PoolTarget ? latest : kAeNoTexture;
}

} // namespace AE_TL
