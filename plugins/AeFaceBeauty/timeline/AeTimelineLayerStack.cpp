// Layers that each draw one plain copy of their picture straight into the target, one over
// the other with normal blending, drawn in one pass: every picture is read where the
// pixel is drawn and the pixel is written once, instead of once per layer with a read of
// what the layer below left.
//
// Only layers over a target of transparent black are stacked.  Each pass into the target
// clamps what it writes to [0, 1]; a picture whose colour exceeds its alpha drawn over a
// colour may go beyond 1 there.  The stack clamps after each layer as the passes do, but
// cannot clamp what the target held under its bottom layer: over transparent black there
// is nothing to clamp.
#include "timeline/AeTimeline.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeGLUtils.h"
#include "timeline/AeLayer.h"

#include <algorithm>

namespace AE_TL {

size_t AeTimeline::StackedLayers(const std::vector<AeLayer *> &visible, size_t first, size_t end,
                                 int frame)
{
    size_t count = 0;
    for (size_t i = first; i < end && i < visible.size() && count < AeOverStack::kMaxPictures;
         ++i) {
        if (visible[i] == nullptr || !visible[i]->DrawsAsPlainCopy(frame)) {
            break;
        }
        ++count;
    }
    return count;
}

void AeTimeline::DrawLayerStack(const std::vector<AeLayer *> &visible, size_t first, size_t end,
                                int frame, int width, int height, float frameDuration, bool seek,
                                bool clearOwed)
{
    std::vector<AeLayer *> owners;
    std::vector<AeStackedPicture> stack;
    std::vector<AeLayerPicture> taken;
    for (size_t i = first; i < end; ++i) {
        AeLayerPicture picture;
        if (visible[i]->TakePicture(frame, width, height, seek, frameDuration, picture)) {
            owners.push_back(visible[i]);
            taken.push_back(picture);
            stack.push_back({ picture.texture, picture.texCoordSet });
        }
    }
    // Over transparent black the stack's quad, drawn without blending, writes every pixel:
    // an owed clear is then not needed.
    if (stack.empty()
        || !m_overStack.Draw(stack, AeDrawTarget::ClearedTransparent, &m_texelSampler)) {
        if (clearOwed) {
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // No program for the stack: each picture goes over as a copy of its own.
        AeEffectInterface *copy = stack.empty() ? nullptr : LazyEffect(m_originEffect, kGuidBase);
        if (copy != nullptr) {
            copy->InitializeGL(false, width, height);
            for (const AeStackedPicture &picture : stack) {
                copy->Render(picture.texture, kAeNoTexture, picture.texCoordSet, 0);
            }
        }
    }
    for (size_t i = 0; i < owners.size(); ++i) {
        owners[i]->ReturnPicture(taken[i]);
    }
}

} // namespace AE_TL
