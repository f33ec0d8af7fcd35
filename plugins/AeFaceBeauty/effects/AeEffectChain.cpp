#include "effects/AeEffectChain.h"

#include "effects/AeBGRAEffect.h"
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

// Effects whose Render is one draw of one quad into the bound target, so that a scissor
// cuts exactly their output.  Effects that draw through targets of their own are left out:
// the scissor would cut their inner passes too.
bool drawsInOnePass(const AeEffectInterface &effect)
{
    const std::type_info &type = typeid(effect);
    return type == typeid(AeBaseEffectGL) || type == typeid(AeCropEffect)
        || type == typeid(AeEmbossEffect) || type == typeid(AeTransCropEffect)
        || type == typeid(AeTransformEffect) || type == typeid(AeBGRAEffect);
}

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

} // namespace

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
            if (target != nullptr) {
                target->Bind(AeClear::Clear);
            }
        }
        const bool clearTarget = mayFold && target != nullptr && target->initialised;
        const AeDrawTarget state
            = clearTarget ? AeDrawTarget::ClearedTransparent : AeDrawTarget::Any;
        AePixelRect window;
        const size_t folded = clearTarget && k < foldEnd
            ? FoldedAfter(steps, k, foldEnd, width, height, window)
            : 0;
        if (folded > 0) {
            ScissorScope scissor(window);
            drawStep(steps[k], latest, state);
        } else {
            drawStep(steps[k], latest, state);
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
