// The render loop of AeTimeline: clock text, layer composition with blend runs and matte
// pairs, whole-frame effects and the watermark.  The output pass is AeTimelineOutput.cpp.
#include "timeline/AeTimeline.h"

#include "effects/AeEffectChain.h"
#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFBOTex.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"
#include "engine/AeMutexLock.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeCamera.h"
#include "timeline/AeLayer.h"
#include "timeline/AeLayerTL.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <typeinfo>
#include <utility>

namespace AE_TL {

namespace {

// Renders one frame: RenderFrame opens a work target, RenderComposition draws layers, extra
// templates, whole-frame effects, watermark and ending, and OutputPass delivers the result.
// RenderLayers splits the visible layers at those that blend with what lies below them, and
// ComposeLayerRun draws each stretch between, pairing matte textures on the way. Clears are put
// off where a full-size draw may make them needless: m_outputFold carries that debt for the work
// target and m_layersTarget for the layer target. Whoever draws first must settle the debt, or old
// contents of a pooled target show through.
constexpr const char *kGuidMatteBlend = "7D985872-4581-4642-A391-ABFA362D25BF";

using SharedTexture = std::shared_ptr<AeFBOTex>;

// The target that layers draw into straight (the last effect of a layer that is not
// offscreen) carries a depth buffer when an effect of the template asks for one: otherwise
// a model's occluder and depth test would have nothing to work on.
AeDepth layerDepth(const AeTimelineInfo *info)
{
    return (info->detectFlags & kAeDetectDepth) != 0 ? AeDepth::Depth : AeDepth::None;
}

bool isTransparentBlack(const float *colour)
{
    return colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f && colour[3] == 0.0f;
}

// A layer that has no texture to hand on answers below zero. That becomes a null pointer here,
// which the pairing and blending code tests for.
SharedTexture wrapTexture(int texture, FrameBufferPool *pool)
{
    if (texture < 0) {
        return nullptr;
    }
    return std::make_shared<AeFBOTex>(static_cast<GLuint>(texture), pool);
}

// The clock text of "showtime": 1 elapsed "mm:ss", 2 remaining "mm:ss", 3 elapsed
// "00:mm:ss:cc" with hundredths; empty for any other value.
std::string clockText(int showTime, int frame, int length, float frameDuration)
{
    char text[32] = { 0 };
    if (showTime == 1 || showTime == 3) {
        // The product is in milliseconds: frame 1500 with a frame duration of 40 is 60000, shown
        // as "01:00". Minutes do not wrap into hours, so 3600 seconds show as "60:00".
        const auto t = static_cast<int64_t>(static_cast<float>(frame) * frameDuration);
        const int64_t s = t / 1000;
        if (showTime == 1) {
            std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 60),
                          static_cast<int>(s % 60));
        } else {
            // The hundredths are cut, not rounded: 61234 ms leaves 234 after the whole seconds and
            // prints "00:01:01:23".
            std::snprintf(text, sizeof text, "00:%02d:%02d:%02d", static_cast<int>(s / 60),
                          static_cast<int>(s % 60), static_cast<int>((t - 1000 * s) / 10));
        }
    } else if (showTime == 2) {
        const auto t = static_cast<int64_t>(static_cast<float>(length - frame) * frameDuration);
        const int64_t s = t / 1000;
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 60),
                      static_cast<int>(s % 60));
    }
    return text;
}

} // namespace

// Makes the effect on first use and keeps it in the slot, which goes on owning it. When none can
// be made the slot stays empty: callers must test for null, and the next call tries again.
AeEffectInterface *AeTimeline::LazyEffect(std::unique_ptr<AeEffectInterface> &slot,
                                          const char *guid)
{
    if (!slot) {
        slot.reset(createEffectById(guid, AeEffectLookup::Perform));
    }
    return slot.get();
}

float AeTimeline::RenderAtTime(int64_t timeMs, int width, int height, int outputMode,
                               int *outTexture)
{
    if (!m_info) {
        return 0.0f;
    }
    return RenderFrame(m_info->MsToFrame(timeMs), width, height, true, nullptr, outputMode,
                       outTexture);
}

float AeTimeline::RenderAtPercent(int percent, int width, int height, int outputMode,
                                  int *outTexture)
{
    if (!m_info) {
        return 0.0f;
    }
    // The percentage runs over the length with its extra frames, counted from the start frame:
    // with length 200, 50 extra frames and start frame 10, 40 percent is frame 110. RenderFrame
    // returns the reverse of this.
    const int frame = static_cast<int>(
        static_cast<float>((m_info->length + m_info->extraFrames) * percent) * 0.01f
        + static_cast<float>(m_info->startFrame));
    return RenderFrame(frame, width, height, true, nullptr, outputMode, outTexture);
}

void AeTimeline::WriteClockText(AeTimelineInfo *info, int frame)
{
    const std::string text = clockText(info->showTime, frame, info->length, info->frameDuration);
    // For a showTime without a clock the text asset is left as it is, not emptied.
    if (!text.empty()) {
        info->assets->SetText("tex_10", text, 0, 0);
    }
}

// Draws the camera picture "cam_00" alone into the bound target, in place of the layers. When
// there is no picture or no copy effect nothing is drawn.
void AeTimeline::RenderOrigin(AeTimelineInfo *info, int frame)
{
    AeEffectInterface *origin = LazyEffect(m_originEffect, kGuidBase);
    if (origin == nullptr) {
        return;
    }
    origin->InitializeGL(false, info->outputWidth, info->outputHeight);
    AeAssetFrame picture;
    // Goes in as 1 and may be changed by GetTexture; the value that comes back picks the
    // coordinate set of the draw.
    picture.upright = 1;
    const int texture = info->assets->GetTexture("cam_00", frame, picture, frame, false);
    if (texture < 0) {
        return;
    }
    origin->Render(static_cast<uint32_t>(texture), kAeNoTexture, picture.upright != 0 ? 2 : 0, 0);
    // Zero means that the texture was made for this call and has to go back to the pool here,
    // after the draw that reads it.
    if (picture.keepsTexture == 0) {
        GetFramePool()->ReleaseByTexture(static_cast<GLuint>(texture));
    }
}

// Draws one frame and returns how far it lies in the timeline, in percent. With a width or height
// of zero no work target is opened and no output pass follows: the drawing goes into whatever is
// bound, which is how the ending is drawn over the main template. A timeline without info of its
// own uses that of its parent.
float AeTimeline::RenderFrame(int frame, int width, int height, bool clearFirst,
                              AeTimelineInfo *parentInfo, int outputMode, int *outTexture)
{
    AeTimelineInfo *info = m_info ? m_info.get() : parentInfo;
    if (info == nullptr) {
        return 0.0f;
    }
    FrameBufferPool *pool = GetFramePool();
    AeFrameBuffer *work = nullptr;
    // Only the top-level timeline preloads assets and, at the end, releases the frame textures, so
    // sub-timelines drawn in between do not end the frame for it.
    if (m_isTopLevel) {
        info->currentFrame = frame;
        info->assets->Preload();
    }
    if (width > 0 && height > 0) {
        // Modes 2 and 3 draw into the caller's framebuffer and need no output target.
        if (outputMode == 0 || outputMode == 1) {
            KeepOutputTarget(width, height);
        }
        const bool transparent = clearColourIsTransparentBlack();
        work = pool->Acquire(width, height, layerDepth(info), AeStencil::None);
        // Has to come before the work target is bound, since its verdict decides whether that bind
        // clears.
        PrepareOutputFold(width, height, outputMode,
                          transparent && work != nullptr && work->initialised);
        if (work != nullptr) {
            // When the last whole-frame effect may draw the output itself, the work target
            // is cleared only once something else is about to draw into it.
            work->Bind(m_outputFold.allowed ? AeClear::Keep : AeClear::Clear);
            m_outputFold.uncleared = m_outputFold.allowed ? work : nullptr;
        }
    } else {
        // With no work target there is nothing to fold or to clear, and state left from an earlier
        // frame must not be acted on.
        m_outputFold = OutputFold {};
    }
    if (m_renderOrigin) {
        RenderOrigin(info, frame);
    } else {
        RenderComposition(info, frame, clearFirst, outTexture);
    }
    OutputPass(width, height, work, outputMode);
    if (m_isTopLevel) {
        info->assets->ReleaseFrameTextures();
    }
    // Clamping works on a copy, for the returned percentage only; the drawing above was given the
    // frame as asked for.
    int clamped = frame;
    info->ClampFrame(clamped);
    const int span = info->length + info->extraFrames;
    return span != 0
        ? static_cast<float>(clamped - info->startFrame) * 100.0f / static_cast<float>(span)
        : 0.0f;
}

// Draws the layers, then lets extra passes and whole-frame effects take the picture on as a
// texture, and last puts the watermark and the ending on top. The layers get a target of their own
// only when something has to read them; otherwise they go straight into the work target. Nothing
// is drawn when ClampFrame answers false or the timeline has no layers.
void AeTimeline::RenderComposition(AeTimelineInfo *info, int frame, bool clearFirst,
                                   int *outTexture)
{
    FrameBufferPool *pool = GetFramePool();
    // With a composite template the layers are drawn at the camera's crop size, which is the
    // output size until the composite pass has placed the picture.
    const int outputWidth = info->outputWidth;
    const int outputHeight = info->outputHeight;
    const bool composite = GetSubTimeline(SubTimeline::Composite) != nullptr;
    // The crop size is written into the shared info so that code reading the output size from
    // there agrees with the layers; the end of this method puts the old size back.
    if (composite && info->camera.cropWidth > 0 && info->camera.cropHeight > 0) {
        info->outputWidth = info->camera.cropWidth;
        info->outputHeight = info->camera.cropHeight;
    }
    const int rw = info->outputWidth;
    const int rh = info->outputHeight;
    const float frameDuration = info->frameDuration;
    if (m_isTopLevel) {
        WriteClockText(info, frame);
    }
    m_currentFrame = frame;
    int clamped = frame;
    if (info->ClampFrame(clamped) && !m_layers.empty()) {
        std::vector<AeEffect *> active;
        for (AeEffect *effect : m_effects) {
            if (effect != nullptr && effect->HasInstance() && effect->IsActiveAt(clamped)) {
                active.push_back(effect);
            }
        }
        // The sticker queue moves on once per rendered frame, whatever else is drawn.
        int64_t elapsed = 0;
        const bool cameraFed = StepExtraTemplates(info, frameDuration, elapsed);
        AeFrameBuffer *layerTarget = nullptr;
        // Effects and camera-fed templates sample the picture, so it has to be in a texture and
        // not in the bound target.
        if (!active.empty() || cameraFed) {
            layerTarget = pool->Acquire(rw, rh, layerDepth(info), AeStencil::None);
            if (layerTarget != nullptr) {
                // Under a transparent black template colour the clear is left to the first
                // layer drawn, which may replace every pixel anyway.
                const bool transparent = clearColourIsTransparentBlack();
                // The clear can wait only if the target would become plain transparent black. A
                // target with a depth buffer is cleared at once, because a quad that replaces the
                // colours would still leave old depth values behind.
                const bool owed = clearFirst && transparent && layerTarget->initialised
                    && !layerTarget->depth && isTransparentBlack(info->color);
                layerTarget->Bind(owed ? AeClear::Keep : AeClear::Clear);
                if (layerTarget->initialised && transparent) {
                    // Passed on through a member that RenderLayers reads and resets at its start,
                    // so it has to be set right before that call.
                    m_layersTarget = owed ? LayersTarget::ClearOwed : LayersTarget::Transparent;
                }
            }
        }
        if (layerTarget == nullptr || !layerTarget->initialised) {
            // The layers draw straight into the work target.
            ClearUnclearedWork();
        }
        const bool watermark = m_watermarkLayerIndex >= 0;
        AeTimeline *lyricsOwner = (info->lyricsIndex != -1 && m_lyricsTimeline) ? this : nullptr;
        // With a watermark and a layer target the list starts at index 1: the front layer is held
        // back and drawn after the whole-frame effects, which therefore do not alter it. Without a
        // layer target it is drawn here with the rest.
        RenderLayers(m_layers, clamped, rw, rh, frameDuration, false,
                     layerTarget != nullptr && watermark ? 1 : 0, clearFirst, info, lyricsOwner);
        uint32_t latest = kAeNoTexture;
        if (layerTarget != nullptr) {
            layerTarget->Unbind();
            latest = layerTarget->texture;
        }
        const bool watermarkDrawn
            = layerTarget != nullptr && watermark && m_layers.front()->IsActiveAt(clamped);
        AeTimeline *tail = m_tailTimeline.get();
        const bool tailDrawn = tail != nullptr && tail->Info() != nullptr;
        // Only the output pass may follow the effects for the last one to draw it.
        const bool foldOutput = !watermarkDrawn && !tailDrawn && !cameraFed
            && GetSubTimeline(SubTimeline::Sticker) == nullptr
            && GetSubTimeline(SubTimeline::Filter) == nullptr
            && GetSubTimeline(SubTimeline::Composite) == nullptr
            && GetSubTimeline(SubTimeline::Music) == nullptr;
        if (active.empty() || !foldOutput) {
            ClearUnclearedWork();
        }
        {
            // GetDetectFlag and GetTriggerFlag read the sub-timelines under this same lock.
            AeMutexLock lock(m_timelineLock.get());
            latest = DrawExtraPasses(info, latest, !active.empty(), frame, rw, rh, outputWidth,
                                     outputHeight, outTexture);
        }
        if (!active.empty() && latest != kAeNoTexture) {
            ApplyWholeFrameEffects(active, latest, clamped, rw, rh, info, foldOutput);
        } else if (latest != kAeNoTexture) {
            // Nothing took the picture on: it goes to the bound target as it is.
            CopyTexture(latest, rw, rh);
            pool->ReleaseByTexture(latest);
        }
        if (watermarkDrawn) {
            m_layers.front()->Render(clamped, rw, rh, false, frameDuration);
        }
        if (tailDrawn) {
            // The ending draws over what the main template left in the bound target.
            tail->RenderFrame(frame - info->endFrame + tail->Info()->frameOffset, 0, 0, false,
                              nullptr, 0, nullptr);
        }
    }
    // Must be reached on each path after the crop size was set, so an early return added above
    // would leave the wrong size for later frames.
    info->outputWidth = outputWidth;
    info->outputHeight = outputHeight;
}

void AeTimeline::CopyTexture(uint32_t texture, int width, int height)
{
    AeEffectInterface *copy = LazyEffect(m_originEffect, kGuidBase);
    if (copy != nullptr) {
        copy->InitializeGL(false, width, height);
        copy->Render(texture, kAeNoTexture, 2, 0);
    }
}

// Turns the active effects into chain steps, in list order, and runs them from the layers' texture
// into the bound target. Properties are brought to the current frame for all effects first, before
// the chain draws anything.
void AeTimeline::ApplyWholeFrameEffects(const std::vector<AeEffect *> &active, uint32_t latest,
                                        int frame, int width, int height, AeTimelineInfo *info,
                                        bool foldOutput)
{
    std::vector<AeChainStep> steps;
    steps.reserve(active.size());
    for (AeEffect *effect : active) {
        effect->UpdateProperties(static_cast<float>(frame), info->frameDuration, info, 1, width,
                                 height);
        effect->InitializeGL(false, width, height);
        AeChainStep step;
        // The exact type is tested, not the base class: a derived effect may have a Render of its
        // own, which drawing through the instance would bypass.
        if (typeid(*effect) == typeid(AeEffect)) {
            // A plain timeline effect draws through its instance, which the chain may fold.
            step.effect = effect->Instance();
        } else {
            // Effect and frame are captured by value because the step runs only after this loop is
            // over.
            step.draw = [effect, frame](uint32_t texture) {
                effect->Render(static_cast<float>(frame), texture, kAeNoTexture, 2, 0);
            };
        }
        steps.push_back(std::move(step));
    }
    bool folded = false;
    if (foldOutput && !steps.empty()) {
        AeChainStep &last = steps.back();
        if (FoldOutputInto(last.effect, width, height, last.draw)) {
            // The step now draws through the replaced closure. Clearing the effect keeps the chain
            // from treating it as a plain effect that it may fold or draw into the bound target.
            last.effect = nullptr;
            folded = true;
        }
    }
    if (!folded) {
        // The last effect draws into the work target.
        ClearUnclearedWork();
    }
    AeEffectChain(*GetFramePool()).Run(steps, latest, width, height, AeChainEnd::BoundTarget);
}

// Collects the visible layers from bottom to top and draws them in runs, split at each layer that
// needs a blend effect. Such a layer needs the picture below it as a texture, so each run under
// one goes into a pooled target and the two are then blended into the next target. The last blend
// and the layers above it go into the target that was bound on entry.
void AeTimeline::RenderLayers(const std::vector<AeLayer *> &layers, int frame, int width,
                              int height, float frameDuration, bool seek, int startIndex,
                              bool clearFirst, AeTimelineInfo *info, AeTimeline *lyricsOwner)
{
    // Taken and reset in one step, so a later or nested call does not inherit a promise about a
    // target that is no longer bound.
    const LayersTarget target = std::exchange(m_layersTarget, LayersTarget::Any);
    std::vector<AeLayer *> visible;
    std::vector<size_t> blendPositions;
    // The lyrics index does not count the layers skipped by startIndex, hence the sum: lyrics
    // index 2 with startIndex 1 means entry 3 of the list.
    const int lyricsAt = info != nullptr ? startIndex + info->lyricsIndex : -1;
    // The last entry of the list is the bottom layer, so walking backwards yields the drawing
    // order.
    for (int i = static_cast<int>(layers.size()) - 1; i >= startIndex; --i) {
        AeLayer *layer = layers[static_cast<size_t>(i)];
        if (layer != nullptr && layer->IsActiveAt(frame)) {
            if (layer->NeedsBlendEffect()) {
                blendPositions.push_back(visible.size());
            }
            visible.push_back(layer);
        }
        // Tested outside the check of layer i itself, so the lyrics keep their place just above
        // that layer even on frames where it is not active.
        if (i == lyricsAt && lyricsOwner != nullptr && lyricsOwner->m_lyricsLayer) {
            visible.push_back(lyricsOwner->m_lyricsLayer.get());
        }
    }
    bool clear = clearFirst;
    // Without blend layers everything is one run straight into the bound target, and what is known
    // about that target is passed along.
    if (blendPositions.empty()) {
        ComposeLayerRun(visible, frame, width, height, frameDuration, seek, 0, visible.size(),
                        clear, info, target);
        return;
    }
    if (target == LayersTarget::ClearOwed) {
        // The blend runs draw into this target before its layers do.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    FrameBufferPool *pool = GetFramePool();
    SharedTexture run;
    SharedTexture blended;
    AeLayer *blendLayer = nullptr;
    size_t next = 0;
    // Draws the waiting run and blend layer into whatever is bound, then drops both textures. On
    // the first call nothing is waiting and nothing is drawn.
    auto drawBlend = [&]() {
        AeEffectInterface *effect
            = run && blended && blendLayer != nullptr ? blendLayer->GetBlendEffect() : nullptr;
        if (effect != nullptr) {
            effect->InitializeGL(false, width, height);
            effect->Render(run->texture, blended->texture, 2, 0);
        } else {
            // No blend effect to make, or one side drew nothing: what there is goes over
            // plainly, so neither the layer nor the run below it is lost.
            if (run) {
                CopyTexture(run->texture, width, height);
            }
            if (blended) {
                CopyTexture(blended->texture, width, height);
            }
        }
        run.reset();
        blended.reset();
    };
    // Take A, B, C, D from the bottom, with B and D blending. The first round draws A into a
    // target and keeps B's texture; the second blends the two into a new target and adds C. After
    // the loop D is blended with that into the outer target.
    for (size_t p : blendPositions) {
        // The new target has to be bound before the waiting blend is drawn, since that result is
        // the bottom of the next run.
        AeFrameBuffer *target = pool->Acquire(width, height, AeDepth::None, AeStencil::None);
        if (target != nullptr) {
            target->Bind(AeClear::Clear);
        }
        drawBlend();
        ComposeLayerRun(visible, frame, width, height, frameDuration, seek, next, p, clear, info);
        if (target != nullptr) {
            target->Unbind();
            run = wrapTexture(static_cast<int>(target->texture), pool);
        }
        blendLayer = visible[p];
        // Rendered after the run's target is unbound. A blend layer that answers no texture leaves
        // this null, and drawBlend then copies the run as it is.
        blended = wrapTexture(blendLayer->Render(frame, width, height, seek, frameDuration), pool);
        next = p + 1;
    }
    drawBlend();
    ComposeLayerRun(visible, frame, width, height, frameDuration, seek, next, visible.size(), clear,
                    info);
}

// Draws visible[first] up to but not including visible[end]. Layers either draw into the bound
// target themselves or hand back a texture; of those textures, the first waits with its matte mode
// and the next one is combined with it into the target. clearFirst is set to false once the
// template's colour has been dealt with, so the caller's following runs do not repeat it.
void AeTimeline::ComposeLayerRun(const std::vector<AeLayer *> &visible, int frame, int width,
                                 int height, float frameDuration, bool seek, size_t first,
                                 size_t end, bool &clearFirst, AeTimelineInfo *info,
                                 LayersTarget target)
{
    bool owed = target == LayersTarget::ClearOwed;
    FrameBufferPool *pool = GetFramePool();
    SharedTexture pending;
    int pendingMatte = 0;
    for (size_t i = first; i < end && i < visible.size(); ++i) {
        AeLayer *layer = visible[i];
        // An offscreen layer touches the target only when it completes a pair. A lone one does
        // not, so the clear waits for a later layer.
        const bool pairComing = pending && layer->IsOffscreen();
        bool clearOwed = false;
        bool targetCleared = false;
        if (clearFirst && (!layer->IsOffscreen() || pairComing)) {
            const float *c = info != nullptr ? info->color : nullptr;
            if (c != nullptr) {
                // The template's colour goes into GL's global clear colour, which is set back to
                // transparent black at the end of the run.
                glClearColor(c[0], c[1], c[2], c[3]);
            }
            const bool transparent = clearColourIsTransparentBlack();
            if (owed && transparent && !layer->IsOffscreen() && typeid(*layer) == typeid(AeLayer)) {
                // The layer clears the target unless its draw replaces every pixel.
                clearOwed = true;
            } else if (target == LayersTarget::Any || !transparent || owed) {
                // A target already transparent black needs no second fill of that colour.
                glClear(GL_COLOR_BUFFER_BIT);
            }
            owed = false;
            clearFirst = false;
            // The first layer drawn straight over the template's colour, when that is
            // transparent black.
            targetCleared = !layer->IsOffscreen() && clearColourIsTransparentBlack();
        }
        const size_t stacked
            = targetCleared || clearOwed ? StackedLayers(visible, i, end, frame) : 0;
        // A single layer gains nothing from stacking and takes the ordinary way below.
        if (stacked >= 2) {
            DrawLayerStack(visible, i, i + stacked, frame, width, height, frameDuration, seek,
                           clearOwed);
            // Layers drawn into the target leave no matte waiting for its pair.
            pending.reset();
            // The loop adds the last step itself: a stack of 3 starting at 2 sets i to 4, and the
            // next layer looked at is 5.
            i += stacked - 1;
            continue;
        }
        // Both are set for every layer drawn this way, also when false, so none keeps a promise
        // from an earlier frame in which it was the first to draw.
        layer->SetTargetClearOwed(clearOwed);
        layer->SetTargetCleared(targetCleared);
        SharedTexture answer
            = wrapTexture(layer->Render(frame, width, height, seek, frameDuration), pool);
        if (pending && answer) {
            AeEffectInterface *matte = LazyEffect(m_matteBlendEffect, kGuidMatteBlend);
            if (matte != nullptr) {
                // The mode is that of the layer that came first in the pair, noted when its
                // texture was put aside.
                int32_t mode = pendingMatte;
                const AePropData record { false, AePropInt, sizeof mode, &mode };
                matte->SetProperty(1, &record);
                matte->InitializeGL(false, width, height);
                matte->Render(pending->texture, answer->texture, 2, 0);
            }
            // The pair is used up even when no matte effect could be made, so the next texture
            // starts a new pair.
            pending.reset();
        } else {
            // When the layer answered no texture this also drops the one that was waiting: the two
            // halves of a pair must come from neighbouring visible layers. A texture still waiting
            // when the run ends is dropped undrawn.
            pending = answer;
            pendingMatte = layer->Matte();
        }
    }
    // Later clears rely on this colour: the tests of clearColourIsTransparentBlack that allow a
    // clear to be put off would fail if the template's colour stayed set.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (owed) {
        // No layer drew into the target.
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Gathers the frame ranges in which the layers use each asset, joining ranges of the same asset
// that overlap, and sorts them by first frame. Null layers are skipped.
std::vector<AeAssetUse> mergeAssetUses(const std::vector<AeLayer *> &layers)
{
    std::vector<AeAssetUse> list;
    for (const AeLayer *layer : layers) {
        if (layer == nullptr) {
            continue;
        }
        for (const AeAssetUse &use : layer->GetAssetUses()) {
            bool merged = false;
            for (AeAssetUse &entry : list) {
                // Both ends count as used: 0 to 50 and 50 to 90 join to 0 to 90, while 51 to 90
                // shares no frame with 0 to 50 and stays an entry of its own.
                if (entry.assetId != use.assetId || use.lastFrame < entry.firstFrame
                    || entry.lastFrame < use.firstFrame) {
                    continue;
                }
                outputLog("Merge %s with 1st info: sf-%d,ef:%d, 2nd info: sf-%d,ef:%d \n",
                          entry.assetId.c_str(), entry.firstFrame, entry.lastFrame, use.firstFrame,
                          use.lastFrame);
                entry.firstFrame = std::min(entry.firstFrame, use.firstFrame);
                entry.lastFrame = std::max(entry.lastFrame, use.lastFrame);
                merged = true;
            }
            if (!merged) {
                list.push_back(use);
            }
        }
    }
    // The sort is stable, so uses that start on the same frame stay in the order in which the
    // layers gave them.
    std::stable_sort(list.begin(), list.end(), [](const AeAssetUse &a, const AeAssetUse &b) {
        return a.firstFrame < b.firstFrame;
    });
    return list;
}

void AeTimeline::CollectAssetUses()
{
    // The list is built anew from the current layers and replaces the old one, so it shows later
    // changes to the layers only after another call.
    m_assetUses = mergeAssetUses(m_layers);
}

} // namespace AE_TL
