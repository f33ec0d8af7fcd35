// The GL half of AeLayer: one frame of the layer's asset through its active effects.
#include "timeline/AeLayer.h"

#include "effects/AeEffectChain.h"
#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/AeMatrix.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCamera.h"
#include "timeline/AeEffect.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#include <typeinfo>

namespace AE_TL {

namespace {

// Draws one frame of a layer by passing its asset's picture through the active effects, the output
// texture of one pass being the input of the next. BeginFrame maps the frame, seeks and picks the
// effects; Render then fetches the picture and runs the passes, with pool targets between them.
// DrawsAsPlainCopy, TakePicture and ReturnPicture, called in that order, split the same work for a
// caller that draws a plain copy itself. ComputeTransform lets a child layer take over its
// parent's movement. The target flags set on the layer hold for one draw and are reset at its
// start.
constexpr int kFlagLayerRender = 0x1;
constexpr int kFlagGlobalState = 0x80;
// Such an effect sets its output size and scale through GetPointAt, so firstEffectCopies does not
// count it as a copy at the picture's size.
constexpr int kFlagOwnSize = 0x800;
// Keeps the picture's size even for a last transform and asks for a stencil buffer on the pool
// target.
constexpr int kFlagStencil = 0x20000;
constexpr const char *kGuidFitScreen = "15B127EC-01CF-41C8-ACE7-8986ABFD14A4";

enum class EffectKind { Plain, Transform, TransformCrop, Transform3D, Fit };

// Ids are compared as exact text; one that matches none is Plain and takes the UpdateProperties
// path in Render.
EffectKind kindOf(const std::string &id)
{
    if (id == kGuidTransform) {
        return EffectKind::Transform;
    }
    if (id == kGuidTransformCrop) {
        return EffectKind::TransformCrop;
    }
    if (id == kGuidTransform3D) {
        return EffectKind::Transform3D;
    }
    if (id == kGuidFitScreen) {
        return EffectKind::Fit;
    }
    return EffectKind::Plain;
}

// Fit is left out: as a last effect it takes the caller's size like a transform, but it gets no
// parent matrix and is fed by UpdateProperties.
bool isTransform(EffectKind kind)
{
    return kind == EffectKind::Transform || kind == EffectKind::TransformCrop
        || kind == EffectKind::Transform3D;
}

// The first active effect is a timeline effect whose instance is a plain copy at the
// picture's own size.
bool firstEffectCopies(const std::vector<AeEffect *> &active)
{
    if (active.empty() || typeid(*active.front()) != typeid(AeEffect)) {
        return false;
    }
    const AeEffect *first = active.front();
    const AeEffectInterface *instance = first->Instance();
    return instance != nullptr && isPlainCopy(*instance)
        && (first->GetDetectFlag() & (kFlagOwnSize | kFlagStencil)) == 0;
}

// The clear to transparent black that the bound target still owes: made at the latest when
// the layer is done, unless a draw that replaces every pixel is about to happen.
class OwedClear
{
public:
    explicit OwedClear(bool owed)
        : m_owed(owed)
    { }
    // Covers the early returns of Render: a layer with no info or no picture still leaves the
    // target cleared.
    ~OwedClear() { Pay(); }
    OwedClear(const OwedClear &) = delete;
    OwedClear &operator=(const OwedClear &) = delete;

    // Clears at most once. glClear acts on whatever is bound, so this must not run while a pool
    // target is bound.
    void Pay()
    {
        if (m_owed) {
            glClear(GL_COLOR_BUFFER_BIT);
            m_owed = false;
        }
    }
    void Waive() { m_owed = false; }

private:
    bool m_owed = false;
};

} // namespace

int AeLayer::Render(int frame, int width, int height, bool seek, float frameDuration)
{
    OwedClear owedClear(m_targetClearOwed);
    // An owed clear counts as cleared, since it is either paid or made needless before the first
    // draw into the target.
    const bool targetCleared = m_targetCleared || m_targetClearOwed;
    m_targetCleared = false;
    m_targetClearOwed = false;
    if (m_info == nullptr) {
        return -1;
    }
    const FrameStart start = BeginFrame(frame, seek, frameDuration);
    const int f = start.mapped;
    const int local = start.local;
    const std::vector<AeEffect *> &active = start.active;
    AeAssetMgr &assets = *m_info->assets;
    AeAssetFrame picture;
    picture.upright = 1;
    if (!m_hide && firstEffectCopies(active)) {
        // A plain copy reads the picture texel by texel: a camera may hand over its own
        // texture instead of drawing a copy of it first.
        picture.readsThroughCoordinates = true;
        // Only the sole pass of a layer that is not offscreen lands in the caller's target;
        // otherwise the size is passed as 0.
        const bool intoCaller = active.size() == 1 && !m_offscreen;
        picture.targetWidth = intoCaller ? width : 0;
        picture.targetHeight = intoCaller ? height : 0;
    }
    // The asset is asked for its own time: local frame 15 with an offset of -10 asks for 25.
    int input = assets.GetTexture(m_aid, local - m_offset, picture, f, false);
    if (m_hide) {
        return input;
    }
    if (input == -1) {
        return -1;
    }
    const int pw = picture.width;
    const int ph = picture.height;
    int ow = pw;
    int oh = ph;
    // Size and scale start from the picture and may be replaced per effect below: a picture 1920
    // wide gives sx = 9.6.
    float sx = static_cast<float>(pw) * 0.005f;
    float sy = static_cast<float>(ph) * 0.005f;
    int result = -1;

    AeTimeline *root = m_info->rootTimeline;
    FrameBufferPool *pool = root != nullptr ? root->GetFramePool() : nullptr;
    const size_t n = active.size();
    for (size_t m = 0; m < n; ++m) {
        AeEffect *e = active[m];
        if (!e->HasInstance()) {
            continue;
        }
        const bool last = m + 1 == n;
        const int flag = e->GetDetectFlag();
        // Only the last pass can meet what the caller's target holds, so the layer's blend mode
        // goes to that effect alone, as property 0.
        if (last) {
            int32_t bm = m_bm;
            const AePropData record { false, AePropInt, sizeof bm, &bm };
            e->SetProperty(0, record);
        }
        if ((flag & kFlagGlobalState) != 0 && root != nullptr && e->Instance() != nullptr) {
            e->Instance()->SetGlobalState(root->GetGlobalState());
        }
        const EffectKind kind = kindOf(e->GetEffectId());
        // A last transform or fit places the picture in the caller's frame, so its output takes
        // that size instead of the picture's.
        if (last && (isTransform(kind) || kind == EffectKind::Fit) && (flag & kFlagStencil) == 0) {
            ow = width;
            oh = height;
        }
        if ((flag & kFlagOwnSize) != 0) {
            e->GetPointAt(static_cast<float>(local), ow, oh, sx, sy);
        }
        if (isTransform(kind)) {
            if (m_parent >= 0 && m_timeline != nullptr) {
                AeMatrix4 m4;
                matrixSetIdentity(m4);
                // The parent gets the timeline frame, not the local one, because it maps the frame
                // into its own range. When it is not found, the identity matrix is still set and
                // replaces that of an earlier frame.
                AeLayer *parent = m_timeline->FindLayerById(m_parent);
                if (parent != nullptr) {
                    parent->ComputeTransform(frame, width, height, m4);
                }
                const AePropData record { false, AePropMatrix, sizeof m4, &m4 };
                e->SetProperty(1, record);
            }
            if (kind == EffectKind::Transform3D && m_timeline != nullptr
                && m_timeline->GetCamera() != nullptr && e->Instance() != nullptr) {
                AeMatrix4 m4;
                matrixSetIdentity(m4);
                m_timeline->GetCamera()->ComputeMatrix(frame, width, height, m4);
                e->Instance()->SetMatrix(m4.m);
            }
            e->UpdateTransform(static_cast<float>(local), width, height, ow, oh, sx, sy,
                               kind == EffectKind::TransformCrop, kind == EffectKind::Transform3D);
        } else {
            e->UpdateProperties(static_cast<float>(local), m_info->frameDuration, m_info, 1, pw,
                                ph);
        }
        if (e->NeedsFaceInfo()) {
            m_needsFaceInfo = true;
        }
        AeFrameBuffer *target = nullptr;
        // The target stays null for the last pass of a layer that is not offscreen, and when there
        // is no pool; the draw then goes to the bound target.
        if ((m_offscreen || !last) && pool != nullptr) {
            target = pool->Acquire(
                ow, oh, (flag & kAeDetectDepth) != 0 ? AeDepth::Depth : AeDepth::None,
                (flag & kFlagStencil) != 0 ? AeStencil::Stencil : AeStencil::None);
            if (target != nullptr) {
                target->Bind(AeClear::Clear);
            }
        }
        e->InitializeGL(false, ow, oh);
        // Passes after the first use set 2; the first does so only when the picture came upright.
        const int set = (m > 0 || picture.upright != 0) ? 2 : 0;
        // Over transparent black both blend functions leave the drawn colour as it is.
        AeEffectInterface *instance = e->Instance();
        // The shortcut needs a plain AeEffect that draws in one pass: with more passes, a later
        // one could meet pixels of an earlier one and would have to blend.
        AeBaseEffectGL *straight = target == nullptr && targetCleared && instance != nullptr
                && typeid(*e) == typeid(AeEffect) && drawsInOnePass(*instance)
            ? static_cast<AeBaseEffectGL *>(instance)
            : nullptr;
        if (straight != nullptr) {
            straight->SetDrawTarget(AeDrawTarget::ClearedTransparent);
        }
        // The owed clear is settled before the draw, because a clear after it would wipe the
        // layer.
        if (target == nullptr) {
            // Without blending a whole-target quad writes every pixel of the target.
            if (straight != nullptr && coversWholeTarget(*straight)) {
                owedClear.Waive();
            } else {
                owedClear.Pay();
            }
        }
        // A copy at its picture's own size reads each texel at its centre.
        AeTexelSampler *sampler = root != nullptr && instance != nullptr && isPlainCopy(*instance)
            ? &root->TexelSampler()
            : nullptr;
        // A refused bind leaves nothing to undo, so the pointer is dropped and Unbind is skipped.
        if (sampler != nullptr && !sampler->BindIfTexelSized(static_cast<GLuint>(input))) {
            sampler = nullptr;
        }
        e->Render(static_cast<float>(local), static_cast<uint32_t>(input), kAeNoTexture, set, 0);
        if (sampler != nullptr) {
            sampler->Unbind();
        }
        if (straight != nullptr) {
            // The instance outlives this pass and may next draw over a filled target, so the mark
            // is taken off again.
            straight->SetDrawTarget(AeDrawTarget::Any);
        }
        int output = result;
        if (target != nullptr) {
            target->Unbind();
            output = static_cast<int>(target->texture);
            result = output;
        }
        // Effects after a transform take their scale from the caller's size: a width of 1080 gives
        // sx = 5.4.
        if (isTransform(kind) && !last) {
            sx = static_cast<float>(width) * 0.005f;
            sy = static_cast<float>(height) * 0.005f;
        }
        // The input goes back only after the draw that read it. The asset's own picture is held
        // back when keepsTexture is set.
        if (pool != nullptr && !(m == 0 && picture.keepsTexture != 0)) {
            pool->ReleaseByTexture(static_cast<GLuint>(input));
        }
        input = output;
    }
    // Stays -1 when no pass went through a pool target.
    m_lastTexture = result;
    return m_offscreen ? result : -1;
}

// A mapped frame of 45 in a layer that starts at 30 gives 15.
int AeLayer::LocalFrame(int frame) const
{
    int f = frame;
    MapTime(f);
    return f - m_sf;
}

AeLayer::FrameStart AeLayer::BeginFrame(int frame, bool seek, float frameDuration)
{
    FrameStart start;
    start.mapped = frame;
    MapTime(start.mapped);
    start.local = start.mapped - m_sf;
    // The clip is moved before GetTexture asks for its picture; a layer with volume 0 is not
    // sought.
    if (seek && m_vl > 0) {
        m_info->assets->SeekClip(m_aid, start.local - m_offset, frameDuration);
    }
    start.active = ActiveEffects(start.local);
    return start;
}

// An effect must be active at the local frame and carry flag 0x1 to take part; null entries are
// skipped.
std::vector<AeEffect *> AeLayer::ActiveEffects(int local) const
{
    std::vector<AeEffect *> active;
    for (AeEffect *effect : m_effects) {
        if (effect != nullptr && effect->IsActiveAt(local)
            && (effect->GetDetectFlag() & kFlagLayerRender) != 0) {
            active.push_back(effect);
        }
    }
    return active;
}

// Blend mode 0 is the normal one; additive layers (16) add instead, every other mode draws
// offscreen through a blend effect.  Derived layers draw in ways of their own.
bool AeLayer::DrawsAsPlainCopy(int frame) const
{
    if (m_info == nullptr || m_hide || m_offscreen || m_bm != 0
        || typeid(*this) != typeid(AeLayer)) {
        return false;
    }
    // No picture is fetched here, so TakePicture can still answer false after this has answered
    // true.
    const std::vector<AeEffect *> active = ActiveEffects(LocalFrame(frame));
    return active.size() == 1 && firstEffectCopies(active);
}

bool AeLayer::TakePicture(int frame, int width, int height, bool seek, float frameDuration,
                          AeLayerPicture &out)
{
    // The flags end here as in Render, but nothing is cleared: a clear that was owed is left to
    // the caller's own draw.
    m_targetCleared = false;
    m_targetClearOwed = false;
    m_lastTexture = -1;
    if (m_info == nullptr) {
        return false;
    }
    const FrameStart start = BeginFrame(frame, seek, frameDuration);
    const int f = start.mapped;
    const int local = start.local;
    const std::vector<AeEffect *> &active = start.active;
    AeAssetMgr &assets = *m_info->assets;
    // Checked before GetTexture, so a refusal leaves no texture to give back.
    if (active.size() != 1 || !firstEffectCopies(active)) {
        return false;
    }
    AeEffect *copy = active.front();
    AeAssetFrame picture;
    picture.upright = 1;
    picture.readsThroughCoordinates = true;
    picture.targetWidth = width;
    picture.targetHeight = height;
    const int input = assets.GetTexture(m_aid, local - m_offset, picture, f, false);
    if (input == -1) {
        return false;
    }
    int32_t bm = m_bm;
    const AePropData record { false, AePropInt, sizeof bm, &bm };
    // The copy is not drawn here, yet it gets the same blend mode, properties and GL set-up as
    // before a draw in Render.
    copy->SetProperty(0, record);
    copy->UpdateProperties(static_cast<float>(local), m_info->frameDuration, m_info, 1,
                           picture.width, picture.height);
    if (copy->NeedsFaceInfo()) {
        m_needsFaceInfo = true;
    }
    copy->InitializeGL(false, picture.width, picture.height);
    AeTimeline *root = m_info->rootTimeline;
    out.texture = static_cast<uint32_t>(input);
    out.texCoordSet = picture.upright != 0 ? 2 : 0;
    // The same rule as after a pass in Render: a texture that the asset keeps must not go back to
    // the pool.
    out.pooled = root != nullptr && picture.keepsTexture == 0;
    return true;
}

// Must follow the caller's draw, since the pool may hand the texture out again afterwards.
void AeLayer::ReturnPicture(const AeLayerPicture &picture)
{
    AeTimeline *root = m_info != nullptr ? m_info->rootTimeline : nullptr;
    if (picture.pooled && root != nullptr) {
        root->GetFramePool()->ReleaseByTexture(static_cast<GLuint>(picture.texture));
    }
}

// Looks at neither the hide flag nor m_parent: a hidden parent still moves its children, and the
// parent's own parent is not followed. The matrix is left as given when no transform is active.
void AeLayer::ComputeTransform(int frame, int width, int height, AeMatrix4 &m)
{
    if (m_info == nullptr) {
        return;
    }
    int f = frame;
    MapTime(f);
    const int local = f - m_sf;
    AeAssetFrame picture;
    picture.upright = 1;
    // Fetched for the picture's width and height, which go into the matrix.
    m_info->assets->GetTexture(m_aid, local - m_offset, picture, f, false);
    for (const AeEffect *effect : m_effects) {
        if (effect == nullptr || !effect->IsActiveAt(local)) {
            continue;
        }
        const EffectKind kind = kindOf(effect->GetEffectId());
        if (!isTransform(kind)) {
            continue;
        }
        effect->ComputeTransformMatrix(static_cast<float>(local), width, height, picture.width,
                                       picture.height, kind == EffectKind::TransformCrop,
                                       kind == EffectKind::Transform3D, m);
        return;
    }
}

} // namespace AE_TL
