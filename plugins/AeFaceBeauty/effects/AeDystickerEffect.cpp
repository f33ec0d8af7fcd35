/*
 * Plays picture sequences over the input frame. Setting the folder property loads the
 * configuration into m_elements, and Render then works in a fixed order: copy the face data,
 * settle the triggers, choose the pictures, draw the input, draw the stickers. Triggers come
 * before pictures because they set the start times from which the pictures are chosen. Drawing
 * passes each element's placement to the inner transform as properties and then issues one quad
 * per face, or a single one for a full-frame element.
 */
#include "effects/AeDystickerEffect.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeStickerDefaultFace.h"
#include "effects/AeTransformEffect.h"
#include "engine/AeCameraState.h"
#include "engine/AeClock.h"
#include "engine/AeFaceAnchors.h"
#include "engine/AeFrameData.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace AE_TL {

namespace {

// Properties that survive a reload: index 0 from the base class, then folder, time and beat at 1
// to 3.
constexpr int kFixedProperties = 4;
constexpr float kDefaultFaceScale = 0.24f;

// Properties of the inner transform.
constexpr int kTransformPosition = 2;
constexpr int kTransformAnchor = 3;
constexpr int kTransformHalfSize = 4;
constexpr int kTransformRotationZ = 5;
constexpr int kTransformOpacity = 6;
constexpr int kTransformRotationX = 7;
constexpr int kTransformRotationY = 8;

void setPoint(AeEffectInterface &effect, int index, float x, float y)
{
    // The record points at this local array, so it is valid only during the call.
    float v[2] = { x, y };
    const AePropData record { false, AePropPoint2, sizeof v, v };
    effect.SetProperty(index, &record);
}

void setFloat(AeEffectInterface &effect, int index, float v)
{
    const AePropData record { false, AePropFloat, sizeof v, &v };
    effect.SetProperty(index, &record);
}

void setInt(AeEffectInterface &effect, int index, int32_t v)
{
    const AePropData record { false, AePropInt, sizeof v, &v };
    effect.SetProperty(index, &record);
}

// Looks at the first face alone. An action without a flag of its own counts as not seen.
bool actionSeen(const AeFaceDetectInfo &face, int action)
{
    const int flag = stickerActionFlag(action);
    return flag >= 0 && face.faceActions[0][flag] == 1;
}

float trackValue(const std::shared_ptr<FloatKeyFrame> &track, float timeMs)
{
    // A missing track adds nothing to the configured rotation.
    return track ? track->ValueAt(timeMs) : 0.0f;
}

} // namespace

AeDystickerEffect::AeDystickerEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_detectFlag = 0x101;
    aeFaceInfoReset(m_faceCopy);
    std::fill(std::begin(m_slots), std::end(m_slots), -1);
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddProperty(AePropFloat, sizeof m_beat, &m_beat);
}

AeDystickerEffect::~AeDystickerEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeDystickerEffect::SetProperty(int index, const AePropData *value)
{
    const bool applied = AeBaseEffectGL::SetProperty(index, value);
    if (index == 1) {
        // Setting the same folder again does not reload it. The name is noted before loading, so a
        // folder that failed is not retried until another one has been set.
        if (m_folder != m_loadedFolder) {
            m_loadedFolder = m_folder;
            Load();
        }
    } else if (applied && index == GetPropCount() - 1) {
        // The last index moves with the external elements: with two of them the slots take 4 and
        // 5, and the face copy is 6.
        m_ready = true;
    }
    return applied;
}

void AeDystickerEffect::Load()
{
    // The name is appended directly, so the folder has to end with a separator. If the file cannot
    // be read, the previous elements and properties stay as they were.
    const std::string file = m_folder + "sticker.json";
    char *text = readFileText(file.c_str());
    if (text == nullptr) {
        return;
    }
    // Drops the former slot and face properties, so that the new ones are numbered from 4 again.
    TruncateProperties(kFixedProperties);
    AeStickerConfig config;
    if (parseStickerConfig(text, config)) {
        m_faceFree = config.faceFree;
        if (config.hasTrigger) {
            m_triggerUnion |= config.triggerBits;
            m_triggerBits = config.triggerBits;
            m_triggerCount = config.triggerCount;
            m_triggerSleepMs = config.triggerSleepMs;
        }
        if (config.hasElements) {
            // The frames hold the texture names, so the textures are deleted before the vector is
            // cleared.
            for (AeStickerElement &element : m_elements) {
                ReleaseTextures(element);
            }
            m_elements.clear();
            m_fullFrame = false;
            for (size_t i = 0; i < config.elements.size(); ++i) {
                AeStickerElement element;
                element.config = config.elements[i];
                if (element.config.external) {
                    // The slot follows the element's position in the list, while the property
                    // index follows the order of the external elements: externals at 2 and 7 use
                    // slots 2 and 7 but properties 4 and 5. Past the limit the slot stays -1 and
                    // nothing is drawn.
                    if (i < static_cast<size_t>(kExternalSlots)) {
                        element.slot = static_cast<int>(i);
                        AddProperty(AePropInt, sizeof(int32_t), &m_slots[i]);
                    } else {
                        outputLog("sticker: element %zu draws an outside texture, only elements "
                                  "0 to %d can\n",
                                  i, kExternalSlots - 1);
                    }
                }
                if (element.config.anchorKind == kAeStickerFullFrame) {
                    m_fullFrame = true;
                }
                // Elements waiting for an action start hidden.
                element.active = element.config.trigger == 0;
                m_triggerUnion |= element.config.trigger;
                m_elements.push_back(std::move(element));
            }
        }
    }
    std::free(text);
    // Added after the slots and even when parsing fails, because SetProperty recognises the face
    // copy by its being last.
    AddProperty(AePropFaceInfo, sizeof m_faceCopy, &m_faceCopy);
}

bool AeDystickerEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        if (m_transform) {
            m_transform->InitializeGL(isOES, width, height);
        }
        return false;
    }
    if (!m_transform) {
        // A failed allocation leaves the pointer null; Render then still draws the input but no
        // stickers.
        m_transform.reset(new (std::nothrow) AeTransformEffect(kGuidTransformSticker));
    }
    if (m_transform) {
        m_transform->InitializeGL(isOES, width, height);
    }
    return true;
}

void AeDystickerEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    if (m_transform) {
        m_transform->ReleaseGL();
    }
    for (AeStickerElement &element : m_elements) {
        ReleaseTextures(element);
    }
}

void AeDystickerEffect::ReleaseTextures(AeStickerElement &element)
{
    for (AeStickerFrame &frame : element.frames) {
        deleteTexture(&frame.texture);
        // Clearing the loaded mark makes PictureTexture read the file again when the picture is
        // next needed.
        frame = AeStickerFrame();
    }
    element.current = kAeNoTexture;
}

bool AeDystickerEffect::NeedFaceInfo()
{
    // One full-frame element is enough to lift the need for a face from the whole sticker.
    return !m_fullFrame && !m_faceFree;
}

void AeDystickerEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                               int reserved)
{
    if (!m_initialised) {
        return;
    }
    // -1 stands for a time not set yet. The tick count overwrites it, so the clock is read once
    // and not per frame.
    if (m_timeMs == -1) {
        m_timeMs = getTickCountMs();
    }
    UpdateFaceAndTriggers();
    // Without a detected face, a face-free sticker gets a built-in one in entry 0. Its zero angles
    // add no head pose, and m_defaultFace makes DrawElement use the fixed scale.
    if (m_faceFree && m_faceCopy.faceCount <= 0) {
        std::memcpy(m_faceCopy.landmarks106[0], kAeStickerDefaultFace,
                    sizeof m_faceCopy.landmarks106[0]);
        std::memset(m_faceCopy.faceAngles[0], 0, sizeof m_faceCopy.faceAngles[0]);
        m_faceCopy.faceCount = 1;
        m_defaultFace = true;
    }
    UpdatePictures();
    // The input goes first so that the stickers lie on top; without an input texture they are
    // still drawn.
    if (texture != 0 && texture != kAeNoTexture) {
        AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    }
    if (!m_transform || !m_transform->IsInitialised()
        || (m_faceCopy.faceCount <= 0 && !m_fullFrame)) {
        return;
    }
    m_transform->BeginDraw();
    for (AeStickerElement &element : m_elements) {
        if (element.active) {
            DrawElement(element);
        }
    }
    m_transform->UnbindInputTexture();
    m_transform->EndDraw();
}

void AeDystickerEffect::UpdateFaceAndTriggers()
{
    GetFaceInfo(&m_faceCopy);
    const bool hasFace = m_faceCopy.faceCount > 0;
    // A detected face is drawn at its own size, also before the sticker is ready.
    if (hasFace) {
        m_defaultFace = false;
    }
    if (m_ready) {
        m_flipYaw = getCameraId() != 0;
        if (m_triggerUnion != 0 && hasFace) {
            if (m_triggerBits != 0 && m_triggerCount >= 1) {
                const int64_t now = getTickCountMs();
                bool fired = false;
                for (int action : { 1, 2, 4, 8, 32, 64 }) {
                    fired = fired
                        || ((m_triggerBits & action) != 0 && actionSeen(m_faceCopy, action));
                }
                // The first switch needs no wait. After one at 5000 ms with a pause of 1000 ms,
                // the next can come at 6000 ms. The index wraps, so a count of 3 runs 0, 1, 2, 0;
                // the test for a count of at least 1 keeps the modulo from dividing by zero.
                if (fired && (!m_switched || now - m_lastSwitchMs >= m_triggerSleepMs)) {
                    m_triggerIndex = (m_triggerIndex + 1) % m_triggerCount;
                    m_lastSwitchMs = now;
                    m_switched = true;
                }
            }
            for (AeStickerElement &element : m_elements) {
                const AeStickerElementConfig &c = element.config;
                if (c.triggerIndex >= 0) {
                    const bool show = c.triggerIndex == m_triggerIndex;
                    // The start time is set only on the change from hidden to shown; setting it
                    // every frame would hold the sequence at its first picture.
                    if (show && !element.active) {
                        element.startMs = m_timeMs;
                    }
                    element.active = show;
                }
                // An action seen while the element is playing does not restart it; UpdatePicture
                // clears the active mark after the last pass.
                if (!element.active && c.trigger != 0 && actionSeen(m_faceCopy, c.trigger)) {
                    element.active = true;
                    element.startMs = m_timeMs;
                }
            }
        }
    }
    m_mirroredAnchors = getCameraId() == 0;
}

void AeDystickerEffect::UpdatePictures()
{
    for (AeStickerElement &element : m_elements) {
        if (element.active && !element.config.external) {
            UpdatePicture(element);
        }
    }
}

void AeDystickerEffect::UpdatePicture(AeStickerElement &element)
{
    const AeStickerElementConfig &c = element.config;
    const bool timed = c.trigger != 0 || c.triggerIndex >= 0;
    // Triggered elements count from their own start, the others from the shared time, which keeps
    // those in step with one another.
    const int64_t elapsed = timed ? m_timeMs - element.startMs : m_timeMs;
    // A duration that is not positive shows the first picture.
    const double frameNumber = c.frameDuration > 0.0f
        ? std::trunc(static_cast<double>(elapsed) / static_cast<double>(c.frameDuration))
        : 0.0;
    if (c.trigger != 0) {
        // Two loops of 10 pictures make 20 frames, so numbers 0 to 19 play and 20 hides the
        // element until its next trigger.
        const double passes = static_cast<double>(c.triggerLoops) * c.frameCount;
        if (frameNumber < 0.0 || frameNumber >= passes) {
            element.active = false;
            element.startMs = 0;
            element.current = kAeNoTexture;
            return;
        }
    }
    // No pictures, or a time before the element's start: nothing to show.
    if (c.frameCount < 1 || frameNumber < 0.0) {
        element.current = kAeNoTexture;
        return;
    }
    // Frame 23 of a 10-picture sequence gives picture 3. Taking the remainder in double keeps a
    // large frame number from overflowing the int.
    int picture = static_cast<int>(std::fmod(frameNumber, static_cast<double>(c.frameCount)));
    // A beat of zero or more replaces the timed choice: with 10 pictures, 0.5 gives picture 5, and
    // 1 would give 10 and is held at 9.
    if (c.beat && m_beat >= 0.0f) {
        // The beat position runs to 1; one past it shows the last picture as well.
        const double beat = std::min(static_cast<double>(m_beat), 1.0);
        picture = std::min(c.frameCount - 1, static_cast<int>(c.frameCount * beat));
    }
    element.current = PictureTexture(element, picture);
}

GLuint AeDystickerEffect::PictureTexture(AeStickerElement &element, int picture)
{
    // Sized on first use. UpdatePicture has made sure that frameCount is at least 1 and that the
    // picture lies below it.
    if (element.frames.empty()) {
        element.frames.resize(static_cast<size_t>(element.config.frameCount));
    }
    AeStickerFrame &frame = element.frames[static_cast<size_t>(picture)];
    if (frame.loaded) {
        return frame.usable ? frame.texture : kAeNoTexture;
    }
    // Marked before anything can fail, so a missing or refused picture is not tried again on every
    // frame.
    frame.loaded = true;
    char number[16];
    // Path "a", picture 7 and suffix "png" give "a/007.png". The buffer holds even a ten-digit
    // number with its slash, dot and terminator.
    std::snprintf(number, sizeof number, "/%03d.", picture);
    const std::string relative = element.config.path + number + element.config.suffix;
    if (m_folder.size() + relative.size() > kMaxPictureName) {
        if (!element.refused) {
            element.refused = true;
            outputLog("sticker: picture name longer than %zu characters refused: %.200s\n",
                      kMaxPictureName, relative.c_str());
        }
        return kAeNoTexture;
    }
    const std::string path = resolveTemplatePath(m_folder, relative);
    // An empty result means the path was not resolved; the picture then stays without a texture.
    if (path.empty()) {
        element.refused = true;
        return kAeNoTexture;
    }
    const AeFrameDataPtr data = loadFrameData(path);
    // The upload works on unit 0. The caller's active unit is put back afterwards, while unit 0 is
    // left with no 2D texture bound.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    if (frame.texture == kAeNoTexture) {
        createTexture(&frame.texture);
    }
    frame.usable = uploadFrameData(frame.texture, *data);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(active));
    return frame.usable ? frame.texture : kAeNoTexture;
}

void AeDystickerEffect::DrawElement(AeStickerElement &element)
{
    const AeStickerElementConfig &c = element.config;
    GLuint texture = element.current;
    if (c.external) {
        texture = element.slot >= 0 ? static_cast<GLuint>(m_slots[element.slot]) : kAeNoTexture;
    }
    if (!isTextureName(texture)) {
        return;
    }
    AeTransformEffect &t = *m_transform;
    setPoint(t, kTransformAnchor, c.anchor[0], c.anchor[1]);
    if (c.anchorKind == kAeStickerFullFrame) {
        setPoint(t, kTransformPosition, 0.0f, 0.0f);
        setPoint(t, kTransformHalfSize, c.width * 0.5f, c.height * 0.5f);
        // The transform keeps its properties from quad to quad, so the rotations of a face sticker
        // drawn earlier have to be cleared here.
        setFloat(t, kTransformRotationZ, 0.0f);
        setFloat(t, kTransformRotationX, 0.0f);
        setFloat(t, kTransformRotationY, 0.0f);
        DrawQuad(texture);
        return;
    }
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float timeMs = static_cast<float>(m_timeMs);
    AeFacePoint anchors[kAeMaxFaces];
    const int faces = computeFaceAnchor(
        anchors, m_faceCopy, c.anchorKind,
        m_mirroredAnchors ? AeFaceMirror::Mirrored : AeFaceMirror::None, AeLandmarkSet::Normalised);
    const float visibleSide = getCameraVisibleSide();
    for (int i = 0; i < faces; ++i) {
        float s = kDefaultFaceScale;
        if (!m_defaultFace) {
            // The scale follows the face's share of the camera's visible side: a width of 320 with
            // both sides at 720 gives 320 * 1.44 / 1280 = 0.36. A visible side of zero gives scale
            // 0 instead of a division by zero.
            s = visibleSide > 0.0f ? faceWidth(m_faceCopy.rawLandmarks[i]) * std::min(w, h) * 1.44f
                    / (visibleSide * 1280.0f)
                                   : 0.0f;
        }
        AeFPointProp offset;
        if (c.position) {
            offset = c.position->ValueAt(timeMs);
        }
        const float *angles = m_faceCopy.faceAngles[i];
        const float yaw = m_flipYaw ? -angles[1] : angles[1];
        // Maps the normalised anchor to frame units around the centre, with x flipped. For a 720
        // by 1280 frame and no offset, an anchor at (0.25, 0.25) lands at (180, -320).
        setPoint(t, kTransformPosition, (2.0f * (1.0f - anchors[i].x) - 1.0f + offset.x) * w / 2.0f,
                 (2.0f * anchors[i].y - 1.0f + offset.y) * h / 2.0f);
        // These are half extents: width 200 at scale 1 and s 0.36 gives 72, so the quad is 144
        // wide.
        setPoint(t, kTransformHalfSize, c.width * c.scale[0] * s, c.height * c.scale[1] * s);
        // Each rotation sums the configured angle, the head pose and the track. The pose angles
        // are stored in the order Z, Y, X.
        setFloat(t, kTransformRotationZ, c.rotate[2] + angles[0] + trackValue(c.rotationZ, timeMs));
        if (c.alpha) {
            setInt(t, kTransformOpacity, c.alpha->ValueAt(timeMs));
        }
        setFloat(t, kTransformRotationX, c.rotate[0] + angles[2] + trackValue(c.rotationX, timeMs));
        setFloat(t, kTransformRotationY, c.rotate[1] + yaw + trackValue(c.rotationY, timeMs));
        DrawQuad(texture);
    }
}

void AeDystickerEffect::DrawQuad(GLuint texture)
{
    // Sets up neither program nor vertex arrays, so it belongs between Render's BeginDraw and
    // EndDraw.
    m_transform->BindInputTexture(texture, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace AE_TL
