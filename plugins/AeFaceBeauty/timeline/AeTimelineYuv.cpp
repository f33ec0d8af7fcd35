// A YUV picture as the timeline's camera: three planes into luminance textures, converted
// by the TRANSFORMYUV effect into a target of the timeline's own, then frame 0 rendered and
// read back.
#include "timeline/AeTimeline.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <new>

namespace AE_TL {

namespace {

void setIntProp(AeEffectInterface *effect, int index, int32_t value)
{
    const AePropData record { false, AePropInt, 4, &value };
    effect->SetProperty(index, &record);
}

int chromaWidth(int width)
{
    return (width + 1) / 2;
}

// Full-range conversion: the planes come from a decoder or a camera as they are.
constexpr int32_t kFullRange = 2;

} // namespace

bool AeTimeline::UploadYUV(const uint8_t *y, const uint8_t *u, const uint8_t *v, int strideY,
                           int strideU, int strideV, int width, int height)
{
    GLint alignment = 4;
    GLint rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    // Rows are read by their stride but only the picture's own columns are kept: the
    // padding a decoder leaves at the end of each row never reaches the picture.
    const uint8_t *planes[3] = { y, u, v };
    const int strides[3] = { strideY, strideU, strideV };
    const int widths[3] = { width, chromaWidth(width), chromaWidth(width) };
    const int heights[3] = { height, height / 2, height / 2 };
    for (int i = 0; i < 3; ++i) {
        GLuint texture = m_yuvTextures[i];
        if (texture == kAeNoTexture) {
            createTexture(&texture);
            m_yuvTextures[i] = texture;
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, strides[i]);
        // Specified anew each time, so that a change of size is taken too.
        uploadTexture(texture, planes[i], widths[i], heights[i], GL_LUMINANCE, GL_LUMINANCE);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    if (!m_yuvEffect) {
        m_yuvEffect.reset(createEffectById(kGuidTransformYuv, AeEffectLookup::Perform));
        if (!m_yuvEffect) {
            return false;
        }
    }
    if (!m_yuvTarget) {
        m_yuvTarget = std::make_unique<AeFrameBuffer>();
    }
    if (!m_yuvTarget->InitializeGL(width, height, AeDepth::None, AeStencil::None)) {
        return false;
    }
    m_yuvTarget->Bind(AeClear::Clear);
    AeEffectInterface *effect = m_yuvEffect.get();
    float halfSize[2] = { static_cast<float>(width) / 2.0f, -static_cast<float>(height) / 2.0f };
    const AePropData size { false, AePropPoint2, 8, halfSize };
    effect->SetProperty(4, &size);
    float rotation = 0.0f;
    const AePropData turn { false, AePropFloat, 4, &rotation };
    effect->SetProperty(5, &turn);
    setIntProp(effect, 9, kFullRange);
    setIntProp(effect, 10, static_cast<int32_t>(m_yuvTextures[1]));
    setIntProp(effect, 11, static_cast<int32_t>(m_yuvTextures[2]));
    effect->InitializeGL(false, width, height);
    effect->Render(m_yuvTextures[0], kAeNoTexture, 0, 0);
    m_yuvTarget->Unbind();
    return true;
}

float AeTimeline::RenderYUV(const uint8_t *y, const uint8_t *u, const uint8_t *v, int strideY,
                            int strideU, int strideV, int width, int height, bool mirror)
{
    if (!m_info) {
        return 0.0f;
    }
    // A chroma row holds (width + 1) / 2 samples: a shorter stride would read past the plane.
    const int chromaWidth = width / 2 + width % 2;
    if (y == nullptr || u == nullptr || v == nullptr || width <= 0 || height <= 0 || strideY < width
        || strideU < chromaWidth || strideV < chromaWidth) {
        return 0.0f;
    }
    if (!UploadYUV(y, u, v, strideY, strideU, strideV, width, height)) {
        return -1.0f;
    }
    AeCameraValues &camera = m_info->camera;
    camera.texture = static_cast<int>(m_yuvTarget->texture);
    camera.secondTexture = -1;
    camera.textureType = 0;
    camera.width = width;
    camera.height = height;
    camera.cropWidth = width;
    camera.cropHeight = height;
    camera.mirror = 0;
    camera.rotationDegrees = 0.0f;
    camera.fromYuv = true;
    m_info->UpdateCameraCrop();
    m_info->SetOutputSize(width, height);
    m_yuvFlag = mirror;

    const float progress
        = RenderFrame(m_info->PercentToFrame(0.0f), width, height, true, nullptr, 0, nullptr);
    if (m_outputTarget != nullptr) {
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        if (m_readback.size() != bytes) {
            try {
                m_readback.resize(bytes);
            } catch (const std::bad_alloc &) {
                m_readback = {};
                return 0.0f;
            }
        }
        m_outputTarget->Bind(AeClear::Keep);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_readback.data());
        m_outputTarget->Unbind();
    }
    return progress;
}

void AeTimeline::ReleaseYuvGL()
{
    for (GLuint &texture : m_yuvTextures) {
        deleteTexture(&texture);
    }
    if (m_yuvEffect) {
        m_yuvEffect->ReleaseGL();
    }
    if (m_yuvTarget) {
        m_yuvTarget->ReleaseGL();
    }
}

} // namespace AE_TL
