// The GL half of AeAsset: the texture of each kind for a frame, fitting it to the output
// and giving back what the asset holds.
#include "timeline/AeAsset.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"
#include "engine/AeUtils.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetFit.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#include <algorithm>

namespace AE_TL {

namespace {

// The record points at a local array, so it is valid only while SetProperty runs.
void setPoint(AeEffectInterface *effect, int index, float x, float y)
{
    float value[2] = { x, y };
    const AePropData record { false, AePropPoint2, sizeof value, value };
    effect->SetProperty(index, &record);
}

void setFloat(AeEffectInterface *effect, int index, float value)
{
    const AePropData record { false, AePropFloat, sizeof value, &value };
    effect->SetProperty(index, &record);
}

void setInt(AeEffectInterface *effect, int index, int32_t value)
{
    const AePropData record { false, AePropInt, sizeof value, &value };
    effect->SetProperty(index, &record);
}

} // namespace

// Returns a GL texture name, or -1 when there is nothing to show, and sets the size and
// orientation in out. A pending change is settled first, so that a texture made for an earlier
// kind or path is not served.
int AeAsset::GetTexture(int localFrame, int timelineFrame, bool forceAllFrames, AeAssetFrame &out)
{
    if (changed) {
        ReleaseGL();
    }
    int result = -1;
    if (kind != AeAssetComposition) {
        out.keepsTexture = 1;
    }
    switch (kind) {
    case AeAssetPicture:
        out.upright = 0;
        return GetImageTexture(timelineFrame, true, out.width, out.height);
    case AeAssetSequence:
        out.upright = 0;
        return GetSequenceTexture(localFrame, out.width, out.height);
    case AeAssetComposition:
        // Nested compositions are drawn once the timeline renders; until then they show
        // nothing.
        if (forceAllFrames) {
            allFrames = 1;
        }
        out.width = width;
        out.height = height;
        return -1;
    case AeAssetCamera:
    case AeAssetCameraSecond:
        out.upright = 1;
        return GetCameraTexture(out);
    case AeAssetExternal:
        out.upright = externalFlag;
        out.width = width;
        out.height = height;
        return texture;
    case AeAssetText:
        out.upright = 0;
        return GetTextTexture(out.width, out.height);
    case AeAssetEmpty:
        // An empty asset answers 0, not -1: there is no picture, but its size counts. In fit mode
        // 2 that size is the output's.
        out.upright = 0;
        out.width = (fitMode == 2 && info != nullptr) ? info->outputWidth : width;
        out.height = (fitMode == 2 && info != nullptr) ? info->outputHeight : height;
        return 0;
    case AeAssetGif:
        out.upright = 0;
        out.width = width;
        out.height = height;
        return -1;
    default:
        // Kinds without a case of their own, such as video, show whatever texture they currently
        // hold.
        out.upright = 0;
        out.width = width;
        out.height = height;
        result = texture;
        return result;
    }
}

// Loads the picture once and then serves it from the texture held. outWidth and outHeight receive
// the fitted size, while width and height keep the size of the file. They are left untouched when
// no picture is found.
int AeAsset::GetImageTexture(int timelineFrame, bool fallback, int &outWidth, int &outHeight)
{
    // Also the way out for other kinds, which Preload passes in. The fit is worked out again
    // because the output size may have changed, and a picture that went through a transform pass
    // is served from its frame buffer.
    if (kind != AeAssetPicture || texture != -1) {
        outWidth = width;
        outHeight = height;
        FitSize(outWidth, outHeight);
        return (frameBuffer != nullptr && frameBuffer->initialised)
            ? static_cast<int>(frameBuffer->texture)
            : texture;
    }
    if (path.empty()) {
        return -1;
    }
    const std::string file = MediaPath();
    AeFrameDataPtr frame = file.empty() ? nullptr : loadFrameData(file);
    if (!frame || !frame->IsUsable()) {
        // Only a slot whose file cannot be read borrows from another one; an empty path has
        // already returned -1. FallbackPicture calls back with fallback off, which keeps slots
        // from borrowing in circles.
        if (IsPictureSlot() && fallback) {
            return FallbackPicture(timelineFrame, outWidth, outHeight);
        }
        return -1;
    }
    width = frame->width;
    height = frame->height;
    AeAssetMgr *manager = info != nullptr ? info->assets.get() : nullptr;
    const bool counted = IsPictureSlot() && manager != nullptr;
    int name = -1;
    // From nine counted textures on, an idle one is reused first. If none is idle, another is
    // created all the same.
    if (counted && manager->PictureTextureCount() > 8) {
        name = TakeOverPictureTexture(timelineFrame);
    }
    if (name == -1) {
        GLuint created = kAeNoTexture;
        createTexture(&created);
        name = static_cast<int>(created);
        // A texture taken over is already in the count, so only a new one raises it.
        if (counted) {
            manager->CountPictureTexture(1);
        }
    }
    // Must come before the upload and FinishTexture, which both work on the texture member.
    HoldTexture(name, counted ? AeTextureOwner::CountedPicture : AeTextureOwner::Own);
    uploadFrameData(static_cast<GLuint>(texture), *frame);
    return FinishTexture(texture, outWidth, outHeight);
}

// Finds a picture slot not needed at this frame and takes its texture name. The caller has made
// sure that info and its manager exist.
int AeAsset::TakeOverPictureTexture(int timelineFrame)
{
    for (const auto &entry : info->assets->Assets()) {
        AeAsset *other = entry.second.get();
        // An asset without a noted use is passed over, since nothing tells when it is needed.
        if (other == this || other->textureOwner != AeTextureOwner::CountedPicture
            || other->uses.empty()) {
            continue;
        }
        const AeAssetUse &use = other->uses.front();
        // Both ends count as in use: a picture noted for 0 to 50 keeps its texture at frame 50 and
        // may lose it at 51.
        if (timelineFrame >= use.firstFrame && timelineFrame <= use.lastFrame) {
            continue;
        }
        const int taken = other->texture;
        // The former holder is left at -1 and loads its file again when next asked.
        other->HoldTexture(-1, AeTextureOwner::None);
        return taken;
    }
    return -1;
}

// Borrows the first other slot that yields a picture. The size comes from that asset and follows
// its own fit settings.
int AeAsset::FallbackPicture(int timelineFrame, int &outWidth, int &outHeight)
{
    if (info == nullptr) {
        return -1;
    }
    for (const auto &entry : info->assets->Assets()) {
        AeAsset *other = entry.second.get();
        if (other == this || !other->IsPictureSlot()) {
            continue;
        }
        const int name = other->GetImageTexture(timelineFrame, false, outWidth, outHeight);
        if (name != -1) {
            return name;
        }
    }
    return -1;
}

// FitSize must run first, as it also sets the scales TransformPass draws with. The pass reads the
// texture member, so source has to be the texture already held.
int AeAsset::FinishTexture(int source, int &outWidth, int &outHeight)
{
    outWidth = width;
    outHeight = height;
    if (FitSize(outWidth, outHeight)) {
        return TransformPass(outWidth, outHeight);
    }
    return source;
}

// Picks the picture of the sequence for a frame, or for the loudness when the microphone drives
// it.
int AeAsset::SequenceIndex(int frame) const
{
    if (sequenceCount <= 0) {
        return 0;
    }
    if (byMicrophone) {
        const int level = info != nullptr ? info->micLevel : 0;
        // Levels up to 50 show the first picture and about 90 reaches the last. With 20 pictures,
        // 75 gives 0.25 * 20 * 2.5 = 12.5, so index 12; 100 gives 25, held at 19.
        const float loud = std::max(0.0f, static_cast<float>(level) * 0.01f - 0.5f);
        return std::min(sequenceCount - 1,
                        static_cast<int>(static_cast<float>(sequenceCount) * loud * 2.5f));
    }
    // With allFrames set the timeline's current frame counts, not the frame local to the layer.
    const int source = (allFrames == 1 && info != nullptr) ? info->currentFrame : frame;
    // A time scale of 0.5 turns frame 10 into 5. stepFrameIndex then adjusts the index for the
    // count and mode; next is filled but not needed here.
    int index = static_cast<int>(static_cast<float>(source) * timeScale);
    int next = 0;
    stepFrameIndex(index, sequenceCount, sequenceMode, next);
    return index;
}

// Keeps sequence pictures in one of two ways: a single texture uploaded anew for each index, or
// one texture per file that stays until ReleaseGL.
int AeAsset::GetSequenceTexture(int frame, int &outWidth, int &outHeight)
{
    const int index = SequenceIndex(frame);
    // The same picture as last time is neither looked up nor decoded again; only its fit is
    // refreshed.
    if (index == lastSequenceIndex && texture != -1) {
        outWidth = width;
        outHeight = height;
        FitSize(outWidth, outHeight);
        return (frameBuffer != nullptr && frameBuffer->initialised)
            ? static_cast<int>(frameBuffer->texture)
            : texture;
    }
    const std::string file = SequenceFramePath(index);
    int name = -1;
    if (singleTexture == 1) {
        AeFrameDataPtr decoded = file.empty() ? nullptr : loadFrameData(file);
        if (!decoded || !decoded->IsUsable()) {
            return -1;
        }
        // Only a texture the asset owns outright may be overwritten; one from the map belongs to
        // its file, so a new texture is created instead.
        if (textureOwner != AeTextureOwner::Own) {
            GLuint created = kAeNoTexture;
            createTexture(&created);
            HoldTexture(static_cast<int>(created), AeTextureOwner::Own);
        }
        uploadFrameData(static_cast<GLuint>(texture), *decoded);
        width = decoded->width;
        height = decoded->height;
        name = texture;
    } else {
        const auto found = sequenceTextures.find(file);
        if (found != sequenceTextures.end()) {
            name = found->second;
        } else {
            AeFrameDataPtr decoded = file.empty() ? nullptr : loadFrameData(file);
            if (!decoded || !decoded->IsUsable()) {
                return -1;
            }
            GLuint created = kAeNoTexture;
            createTexture(&created);
            uploadFrameData(created, *decoded);
            width = decoded->width;
            height = decoded->height;
            name = static_cast<int>(created);
            sequenceTextures[file] = name;
        }
        // The map stays the owner. Marked as Own, the texture would be deleted twice by ReleaseGL,
        // once through the map and once as the held texture.
        HoldTexture(name, AeTextureOwner::SequenceMap);
    }
    // Set only after success, so a frame that failed to load is tried again at the next call.
    lastSequenceIndex = index;
    return FinishTexture(name, outWidth, outHeight);
}

// True when drawing would change nothing but the orientation: one plane, no crop, mirror, rotation
// or scaling, and a clear colour that adds nothing. Reads info without a test, so the caller must
// have checked it.
bool AeAsset::CameraDrawIsFlippedCopy() const
{
    const AeCameraValues &cam = info->camera;
    const AeCameraCropScale scale = cameraCropScale();
    return cam.texture != -1 && cam.secondTexture == -1 && cam.cropWidth > 0 && cam.cropHeight > 0
        && cam.width == cam.cropWidth && cam.height == cam.cropHeight && cam.mirror == 0
        && cam.rotationDegrees == 0.0f && scale.x == 1.0f && scale.y == 1.0f
        && clearColourIsTransparentBlack();
}

// Draws the camera picture into a pooled target at most once per frame. Later requests get the
// same texture until ReleaseFrameTextures takes it back.
int AeAsset::GetCameraTexture(AeAssetFrame &out)
{
    if (info == nullptr) {
        return -1;
    }
    info->SetCameraFlag(kind == AeAssetCameraSecond ? 1 : 0);
    // Without this mark ReleaseFrameTextures would return early, and the texture found below would
    // be served again in the next frame.
    info->assets->MarkFramesDirty();
    const AeCameraValues &cam = info->camera;
    out.width = cam.cropWidth;
    out.height = cam.cropHeight;
    if (texture != -1) {
        return texture;
    }

    FrameBufferPool *pool = RootPool();
    if (pool == nullptr || cam.texture == -1 || cam.cropWidth <= 0 || cam.cropHeight <= 0) {
        return -1;
    }
    // A target size of 0 by 0 means the caller asks for no particular size.
    const bool targetFits = (out.targetWidth == 0 && out.targetHeight == 0)
        || (out.targetWidth == cam.cropWidth && out.targetHeight == cam.cropHeight);
    if (out.readsThroughCoordinates && targetFits && CameraDrawIsFlippedCopy()) {
        // The caller reads the camera's own texture upside down: no copy to draw.
        out.upright = 0;
        return cam.texture;
    }
    AeFrameBuffer *target
        = pool->Acquire(cam.cropWidth, cam.cropHeight, AeDepth::None, AeStencil::None);
    if (target == nullptr) {
        return -1;
    }
    if (cameraEffect == nullptr) {
        const bool twoPlanes = cam.secondTexture != -1;
        cameraEffect = createEffectById(twoPlanes ? kGuidTransformYuvEx : kGuidTransform,
                                        AeEffectLookup::Perform);
        if (cameraEffect == nullptr) {
            // The asset does not hold the target yet, so ReleaseGL would not find it; it has to go
            // back to the pool here.
            pool->ReleaseByTexture(target->texture);
            return -1;
        }
        if (twoPlanes) {
            setInt(cameraEffect, 9, cam.textureType);
            setInt(cameraEffect, 10, cam.secondTexture);
        }
    }
    target->Bind(AeClear::Clear);
    cameraEffect->InitializeGL(false, cam.cropWidth, cam.cropHeight);
    // Masking with 3 also folds negative turns: -90 degrees gives -1, which becomes 3.
    const int q = static_cast<int>(cam.rotationDegrees / 90.0f) & 3;
    const AeCameraCropScale scale = cameraCropScale();
    float w = static_cast<float>(cam.cropWidth) * scale.x;
    float h = static_cast<float>(cam.cropHeight) * scale.y;
    // The point set below is half the picture's size before it is turned. A 1280x720 crop at 90
    // degrees and scale 1 swaps to 720x1280 and gives (360, 640).
    if (q % 2 == 1) {
        std::swap(w, h);
    }
    // Mirror 1 flips sideways, 2 upside down and 3 both, each by making that half size negative.
    const float horizontal = (cam.mirror == 1 || cam.mirror == 3) ? -1.0f : 1.0f;
    const float vertical = (cam.mirror == 2 || cam.mirror == 3) ? -1.0f : 1.0f;
    setPoint(cameraEffect, 4, w * 0.5f * horizontal, h * 0.5f * vertical);
    setFloat(cameraEffect, 5, cam.rotationDegrees);
    cameraEffect->Render(static_cast<uint32_t>(cam.texture), kAeNoTexture, 0, 0);
    target->Unbind();
    // Marked as pooled so that the target is returned to the pool and never deleted as the asset's
    // own.
    HoldTexture(static_cast<int>(target->texture), AeTextureOwner::Pooled);
    return texture;
}

// Width and height are set on every path, so a layer keeps its size even when -1 says there is no
// text to show.
int AeAsset::GetTextTexture(int &outWidth, int &outHeight)
{
    outWidth = width;
    outHeight = height;
    if (!textChanged && texture != -1) {
        return texture;
    }
    if (width <= 0 || height <= 0) {
        return -1;
    }
    if (text.empty() || text == "\n") {
        return -1;
    }
    // Texts are not laid out yet: the texture is the cleared pixel buffer.  The buffer is
    // kept between text changes and only grows anew when the asset's size changes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (textPixels.size() != bytes) {
        textPixels.assign(bytes, 0);
    } else {
        std::fill(textPixels.begin(), textPixels.end(), uint8_t { 0 });
    }
    // A texture of its own is filled again at each text change; a new one is made only when the
    // asset holds none or holds one with another owner.
    if (textureOwner != AeTextureOwner::Own) {
        GLuint created = kAeNoTexture;
        createTexture(&created);
        HoldTexture(static_cast<int>(created), AeTextureOwner::Own);
    }
    // The alignment is GL state shared with other code, so it is read, set for the tightly packed
    // four-byte pixels and put back afterwards.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    uploadTexture(static_cast<GLuint>(texture), textPixels.data(), width, height, GL_RGBA, GL_RGBA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    textChanged = false;
    return texture;
}

// Takes the picture's size in w and h and replaces it with the fitted one; the result says whether
// a transform pass is needed. It also stores the scales, so it must be called before
// TransformPass. Without info the size stays, the scale is 1 and no pass is asked for.
bool AeAsset::FitSize(int &w, int &h)
{
    scaleX = 1.0f;
    scaleY = 1.0f;
    if (info == nullptr) {
        return false;
    }
    const AeFitBox box { info->outputWidth,  info->outputHeight, info->designWidth,
                         info->designHeight, info->scaleX,       info->scaleY };
    const AeFit fit = computeAssetFit(w, h, quarterTurns + rotation, fitMode, fullOutput, box);
    w = fit.width;
    h = fit.height;
    scaleX = fit.scaleX;
    scaleY = fit.scaleY;
    return fit.pass;
}

// Draws the held texture, turned and scaled, into the asset's own frame buffer and returns that
// buffer's texture. The held texture stays as it is, so the pass can be repeated from it.
int AeAsset::TransformPass(int outWidth, int outHeight)
{
    if (transformEffect == nullptr) {
        transformEffect = createEffectById(kGuidTransform, AeEffectLookup::Perform);
        if (transformEffect == nullptr) {
            return -1;
        }
    }
    if (frameBuffer == nullptr) {
        frameBuffer = new AeFrameBuffer;
    }
    // The buffer is kept between calls and set up again only when the fitted size changes.
    if (!frameBuffer->initialised || frameBuffer->width != outWidth
        || frameBuffer->height != outHeight) {
        if (!frameBuffer->InitializeGL(outWidth, outHeight, AeDepth::None, AeStencil::None)) {
            return -1;
        }
    }
    frameBuffer->Bind(AeClear::Clear);
    const int q = ((quarterTurns + rotation) % 4 + 4) % 4;
    float x = static_cast<float>(width) * 0.5f * scaleX;
    float y = static_cast<float>(height) * 0.5f * scaleY;
    // The negative half size flips the picture vertically in the output. After an odd turn the
    // picture's width runs along that direction, so x is negated instead: 200x100 at scale 1 gives
    // (100, -50) unturned and (-100, 50) after one turn.
    if (q % 2 == 0) {
        y = -y;
    } else {
        x = -x;
    }
    setPoint(transformEffect, 4, x, y);
    setFloat(transformEffect, 5, static_cast<float>(q * 90));
    transformEffect->InitializeGL(false, outWidth, outHeight);
    transformEffect->Render(static_cast<uint32_t>(texture), kAeNoTexture, 0, 0);
    frameBuffer->Unbind();
    return static_cast<int>(frameBuffer->texture);
}

// Only records the name and who must release it. The name held before is neither deleted nor
// returned to a pool here, so that has to be settled by the caller. A name of -1 has no owner,
// whatever is passed.
void AeAsset::HoldTexture(int name, AeTextureOwner owner)
{
    // The texture handed in is the asset's picture now: a change marked before it (a new
    // kind or path) must not release it again on first use.
    changed = false;
    texture = name;
    textureOwner = name == -1 ? AeTextureOwner::None : owner;
}

// Gives back each texture in the way its owner requires and leaves the asset ready to load again.
// The frame buffer and effect objects stay allocated and only drop their GL side. Needs the GL
// context current.
void AeAsset::ReleaseGL()
{
    for (auto &entry : sequenceTextures) {
        GLuint name = static_cast<GLuint>(entry.second);
        deleteTexture(&name);
    }
    sequenceTextures.clear();
    if (texture != -1) {
        switch (textureOwner) {
        case AeTextureOwner::Pooled:
            // Without a root pool the name is simply forgotten, as it is not the asset's to
            // delete.
            if (FrameBufferPool *pool = RootPool()) {
                pool->ReleaseByTexture(static_cast<GLuint>(texture));
            }
            break;
        case AeTextureOwner::CountedPicture:
            if (info != nullptr) {
                // The count goes down before the texture is deleted like any other of the asset's
                // own, which leaves room for another slot to create one.
                info->assets->CountPictureTexture(-1);
            }
            [[fallthrough]];
        case AeTextureOwner::Own: {
            GLuint name = static_cast<GLuint>(texture);
            deleteTexture(&name);
            break;
        }
        case AeTextureOwner::None:
        case AeTextureOwner::Host:
        // Sequence textures were deleted with the map above, and host textures are left to the
        // host.
        case AeTextureOwner::SequenceMap:
            break;
        }
    }
    if (frameBuffer != nullptr) {
        frameBuffer->ReleaseGL();
    }
    if (transformEffect != nullptr) {
        transformEffect->ReleaseGL();
    }
    if (cameraEffect != nullptr) {
        cameraEffect->ReleaseGL();
    }
    if (nested) {
        nested->ReleaseGL();
    }
    HoldTexture(-1, AeTextureOwner::None);
    // No frame has index -1, so the next sequence request looks its picture up again.
    lastSequenceIndex = -1;
    changed = false;
}

} // namespace AE_TL
