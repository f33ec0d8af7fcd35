/*
 * Places the input as a quad with position, size, rotation, anchor and opacity, and projects it in
 * perspective. The GUID fixes the variant in the constructor, which decides the shader, the
 * property list, the rotation order and whether the quad is cropped. InitializeGL builds the
 * projection and looks up the uniforms; each draw then sets up the quad in BeginDraw and uploads
 * matrices, planes and opacity in BindInputTexture. IsPixelAligned and CropWindow let a caller see
 * when that whole draw amounts to a plain copy.
 */
#include "effects/AeTransformEffect.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeGLUtils.h"

#include <cmath>
#include <cstring>

namespace AE_TL {

namespace {

constexpr float kFovyRadians = 0.6981317f; // 40 degrees
constexpr float kNearZ = 10.0f;
constexpr float kFarZ = 10000.0f;

const char *const kTransformVertexShader
    = "attribute vec4 aPosition;\n"
      "attribute vec2 aTextureCoord;\n"
      "uniform mat4 uPerspMatrix;\n"
      "uniform mat4 uModelMatrix;\n"
      "varying lowp vec2 vTextureCoord;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = uPerspMatrix * uModelMatrix * aPosition;\n"
      "    vTextureCoord = aTextureCoord;\n"
      "}\n";

// Opacity scales all four channels, so a premultiplied input stays premultiplied.
const char *const kPlainFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord) * uAlpha;\n"
      "}\n";

// Fades the border: e is the distance to the nearest edge divided by uStep, cut to 0 to 1. With a
// half size of 100 the step is 0.01 and the quad 200 units wide, so a point one unit inside has
// coordinate 0.005 and e 0.5; from two units inwards the picture is at full strength.
const char *const kEdgeFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uAlpha;\n"
      "uniform vec2 uStep;\n"
      "void main()\n"
      "{\n"
      "    vec2 c = vTextureCoord;\n"
      "    float e = clamp(min(min(c.x, 1.0 - c.x) / uStep.x, min(c.y, 1.0 - c.y) / uStep.y),"
      " 0.0, 1.0);\n"
      "    gl_FragColor = texture2D(uTexture, c) * uAlpha * e;\n"
      "}\n";

// Chroma is stored around 0.5, so 0.5 is taken off to make it signed before the matrix. The planes
// carry no alpha; the output is opaque before uAlpha is applied.
const char *const kYuvPlanarFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTextureU;\n"
      "uniform sampler2D uTextureV;\n"
      "uniform mat3 uYUVMatrix;\n"
      "uniform float uOffset;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    vec3 yuv;\n"
      "    yuv.x = texture2D(uTexture, vTextureCoord).r - uOffset;\n"
      "    yuv.y = texture2D(uTextureU, vTextureCoord).r - 0.5;\n"
      "    yuv.z = texture2D(uTextureV, vTextureCoord).r - 0.5;\n"
      "    gl_FragColor = vec4(uYUVMatrix * yuv, 1.0) * uAlpha;\n"
      "}\n";

// U and V share one texture and are read from r and a, the places where a luminance-alpha texture
// returns its first and second byte.
const char *const kYuvSemiPlanarFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTextureUV;\n"
      "uniform mat3 uYUVMatrix;\n"
      "uniform float uOffset;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    vec3 yuv;\n"
      "    yuv.x = texture2D(uTexture, vTextureCoord).r - uOffset;\n"
      "    vec4 uv = texture2D(uTextureUV, vTextureCoord);\n"
      "    yuv.y = uv.r - 0.5;\n"
      "    yuv.z = uv.a - 0.5;\n"
      "    gl_FragColor = vec4(uYUVMatrix * yuv, 1.0) * uAlpha;\n"
      "}\n";

// Crop is the fallback, so an unknown GUID also gets the crop properties and draws with blending
// off.
AeTransformEffect::Variant variantOf(const std::string &guid)
{
    using Variant = AeTransformEffect::Variant;
    if (guid == kGuidTransform) {
        return Variant::Plain;
    }
    if (guid == kGuidTransform3D) {
        return Variant::ThreeD;
    }
    if (guid == kGuidTransformSticker) {
        return Variant::Sticker;
    }
    if (guid == kGuidTransformYuv) {
        return Variant::YuvPlanar;
    }
    if (guid == kGuidTransformYuvEx) {
        return Variant::YuvSemiPlanar;
    }
    return Variant::Crop;
}

// An unset plane (-1) binds no texture rather than an invalid name.
GLuint planeTexture(int32_t name)
{
    return name < 0 ? 0u : static_cast<GLuint>(name);
}

// A mirrored quad (negative half size) softens like an unmirrored one: a negative step
// would clamp every pixel to 0 and hide the picture.
float edgeStep(float halfSize)
{
    const float magnitude = std::fabs(halfSize);
    // A half size of 0 would divide by zero; a step of 1 stands in for it.
    return magnitude > 0.0f ? 1.0f / magnitude : 1.0f;
}

} // namespace

// The order of the AddProperty calls is the property order and depends on the variant. Eight
// shared properties come first, then three for planar YUV, two for semi-planar YUV or crop and
// none for the rest, and edge softening last. Among those added here it is therefore the twelfth,
// eleventh or ninth.
AeTransformEffect::AeTransformEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_variant(variantOf(effectId))
{
    // ModelMatrix skips an identity extra matrix, so the property has no effect until it is set.
    matrixSetIdentity(m_extraMatrix);
    matrixSetIdentity(m_projection);
    matrixSetIdentity(m_override);
    m_vertexShader = kTransformVertexShader;
    switch (m_variant) {
    case Variant::YuvPlanar:
        m_fragmentShader = kYuvPlanarFragmentShader;
        break;
    case Variant::YuvSemiPlanar:
        m_fragmentShader = kYuvSemiPlanarFragmentShader;
        break;
    default:
        m_fragmentShader = kPlainFragmentShader;
        break;
    }

    AddProperty(AePropMatrix, sizeof m_extraMatrix, &m_extraMatrix);
    // The other variants register two floats and leave the third at 0; ModelMatrix reads it for
    // ThreeD alone.
    if (m_variant == Variant::ThreeD) {
        AddProperty(AePropPoint3, 3 * sizeof(float), m_position);
    } else {
        AddProperty(AePropPoint2, 2 * sizeof(float), m_position);
    }
    AddProperty(AePropPoint2, sizeof m_anchor, m_anchor);
    AddProperty(AePropPoint2, sizeof m_halfSize, m_halfSize);
    AddProperty(AePropFloat, sizeof m_rotationZ, &m_rotationZ);
    AddProperty(AePropInt, sizeof m_opacity, &m_opacity);
    AddProperty(AePropFloat, sizeof m_rotationX, &m_rotationX);
    AddProperty(AePropFloat, sizeof m_rotationY, &m_rotationY);
    switch (m_variant) {
    case Variant::YuvPlanar:
        AddProperty(AePropInt, sizeof m_colourSpace, &m_colourSpace);
        AddProperty(AePropInt, sizeof m_planeU, &m_planeU);
        AddProperty(AePropInt, sizeof m_planeV, &m_planeV);
        break;
    case Variant::YuvSemiPlanar:
        AddProperty(AePropInt, sizeof m_colourSpace, &m_colourSpace);
        AddProperty(AePropInt, sizeof m_planeUV, &m_planeUV);
        break;
    case Variant::Crop:
        AddProperty(AePropPoint2, sizeof m_cropHorizontal, m_cropHorizontal);
        AddProperty(AePropPoint2, sizeof m_cropVertical, m_cropVertical);
        break;
    default:
        break;
    }
    AddProperty(AePropInt, sizeof m_edgeSoftening, &m_edgeSoftening);
}

bool AeTransformEffect::IsYuv() const
{
    return m_variant == Variant::YuvPlanar || m_variant == Variant::YuvSemiPlanar;
}

bool AeTransformEffect::InitializeGL(bool isOES, int width, int height)
{
    // The projection depends on the output size, so it is rebuilt whenever a valid new size
    // arrives, even if the program already exists. A zero or negative size keeps the previous
    // projection.
    if (width > 0 && height > 0
        && (static_cast<unsigned>(width) != m_width || static_cast<unsigned>(height) != m_height)) {
        m_width = static_cast<unsigned>(width);
        m_height = static_cast<unsigned>(height);
        matrixPerspectiveFit(m_projection, kFovyRadians, width / 2.0f, height / 2.0f, kNearZ,
                             kFarZ);
    }
    // The shader must be swapped before the base call below builds the program. Changing the
    // softening property while the effect is initialised therefore selects no other shader. The
    // YUV variants ignore it, as their own shaders do the colour conversion.
    if (!m_initialised && m_edgeSoftening == 1 && !IsYuv()) {
        m_fragmentShader = kEdgeFragmentShader;
        m_edgeShader = true;
    }
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    // Locations exist only for a linked program, hence the lookup after the base call has
    // succeeded.
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    m_uModelMatrix = glGetUniformLocation(m_program, "uModelMatrix");
    m_uPerspMatrix = glGetUniformLocation(m_program, "uPerspMatrix");
    if (m_edgeShader) {
        m_uStep = glGetUniformLocation(m_program, "uStep");
    }
    if (m_variant == Variant::YuvPlanar) {
        m_uTextureU = glGetUniformLocation(m_program, "uTextureU");
        m_uTextureV = glGetUniformLocation(m_program, "uTextureV");
    }
    if (m_variant == Variant::YuvSemiPlanar) {
        m_uTextureUV = glGetUniformLocation(m_program, "uTextureUV");
    }
    if (IsYuv()) {
        m_uOffset = glGetUniformLocation(m_program, "uOffset");
        m_uYUVMatrix = glGetUniformLocation(m_program, "uYUVMatrix");
    }
    return true;
}

// The crop quad is recomputed from the properties for each draw and kept in members. Blending is
// switched off after BeginDrawWithQuad, since AeTransCropEffect uses the same call and keeps
// blending.
void AeTransformEffect::BeginDraw()
{
    if (m_variant != Variant::Crop) {
        AeBaseEffectGL::BeginDraw();
        return;
    }
    const AeCropExtents extents { m_cropHorizontal[0], m_cropHorizontal[1], m_cropVertical[0],
                                  m_cropVertical[1] };
    computeCropQuad(TexCoordSet(m_texCoordSet), extents, m_cropPositions, m_cropTexCoords);
    BeginDrawWithQuad(m_cropPositions, m_cropTexCoords);
    // The cropped picture replaces what lies under it.
    glDisable(GL_BLEND);
}

// Builds the matrix from position, rotations, size, anchor and extra matrix, in that order. Matrix
// products do not commute, so moving a step changes the picture.
AeMatrix4 AeTransformEffect::ModelMatrix() const
{
    AeMatrix4 model;
    matrixSetIdentity(model);
    if (m_variant == Variant::ThreeD) {
        matrixSetTranslation(model, m_position[0], m_position[1], -m_position[2]);
    } else {
        matrixSetTranslationXY(model, m_position[0], m_position[1]);
    }
    // Stickers turn about z, x, y and the others about x, y, z. The y axis also has the opposite
    // sign, so the same m_rotationY turns a sticker the other way round.
    if (m_variant == Variant::Sticker) {
        if (m_rotationZ != 0.0f) {
            matrixRotate(model, m_rotationZ, 0.0f, 0.0f, -1.0f);
        }
        if (m_rotationX != 0.0f) {
            matrixRotate(model, m_rotationX, 1.0f, 0.0f, 0.0f);
        }
        if (m_rotationY != 0.0f) {
            matrixRotate(model, m_rotationY, 0.0f, 1.0f, 0.0f);
        }
    } else {
        if (m_rotationX != 0.0f) {
            matrixRotate(model, m_rotationX, 1.0f, 0.0f, 0.0f);
        }
        if (m_rotationY != 0.0f) {
            matrixRotate(model, m_rotationY, 0.0f, -1.0f, 0.0f);
        }
        if (m_rotationZ != 0.0f) {
            matrixRotate(model, m_rotationZ, 0.0f, 0.0f, -1.0f);
        }
    }
    // With a caller's matrix a half width of 100 is applied as -100. m_halfSize itself stays
    // unchanged, so the edge step and IsPixelAligned read the property's own value.
    const float sx = m_overrideGiven ? -m_halfSize[0] : m_halfSize[0];
    matrixScaleXY(model, sx, m_halfSize[1]);
    if (m_anchor[0] != 0.0f || m_anchor[1] != 0.0f) {
        matrixTranslateXY(model, m_anchor[0], m_anchor[1]);
    }
    if (!matrixIsIdentity(m_extraMatrix)) {
        // model is both an operand and the result here.
        matrixMultiply(m_extraMatrix, model, model);
    }
    return model;
}

// Every condition that could move, resample, tint or soften the picture must be ruled out here; a
// new property that affects the draw needs its own test.
bool AeTransformEffect::IsPixelAligned(int width, int height) const
{
    if (m_variant != Variant::Plain && m_variant != Variant::Crop) {
        return false;
    }
    // Both softening members count: the edge shader stays in use after the property returns to 0,
    // and a property set late has not changed the shader.
    if (!m_initialised || m_isOES || m_overrideGiven || m_edgeShader || m_edgeSoftening != 0
        || m_opacity != 100) {
        return false;
    }
    // The projection was built for m_width x m_height, so another target size would scale the
    // picture.
    if (width <= 0 || height <= 0 || m_width != static_cast<unsigned>(width)
        || m_height != static_cast<unsigned>(height)) {
        return false;
    }
    // Exact comparison is intended. A 1920 x 1080 target needs half sizes of 960 and 540, and
    // halves such as 540.5 for odd sizes are exact in a float. A mirrored quad, with a negative
    // half size, fails the test.
    return m_position[0] == 0.0f && m_position[1] == 0.0f && m_anchor[0] == 0.0f
        && m_anchor[1] == 0.0f && m_rotationX == 0.0f && m_rotationY == 0.0f && m_rotationZ == 0.0f
        && matrixIsIdentity(m_extraMatrix) && m_halfSize[0] == static_cast<float>(width) * 0.5f
        && m_halfSize[1] == static_cast<float>(height) * 0.5f;
}

AeCropExtents AeTransformEffect::CropWindow() const
{
    if (m_variant != Variant::Crop) {
        // An extent of 1 leaves its side uncut.
        return AeCropExtents { 1.0f, 1.0f, 1.0f, 1.0f };
    }
    return AeCropExtents { m_cropHorizontal[0], m_cropHorizontal[1], m_cropVertical[0],
                           m_cropVertical[1] };
}

// Uploads the state of one draw. Property values are read here, so changes made after this call
// wait for the next draw.
void AeTransformEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    if (m_variant == Variant::YuvSemiPlanar) {
        bindTextureToUnit(1, planeTexture(m_planeUV), m_uTextureUV);
    } else if (m_variant == Variant::YuvPlanar) {
        // U goes to unit 2 and V to unit 1; UnbindInputTexture must release the same units.
        bindTextureToUnit(2, planeTexture(m_planeU), m_uTextureU);
        bindTextureToUnit(1, planeTexture(m_planeV), m_uTextureV);
    }
    if (IsYuv()) {
        glUniformMatrix3fv(m_uYUVMatrix, 1, GL_FALSE, getYUVMatrix(m_colourSpace));
        // The offset must suit the matrix chosen by the same colour space value. For 1 it takes
        // 0.0625 off the luma, so a stored black of 16/255, about 0.0627, lands near 0.
        glUniform1f(m_uOffset, m_colourSpace == 1 ? 0.0625f : 0.0f);
    }
    // Opacity is in percent: 50 gives a factor of 0.5.
    glUniform1f(m_uAlpha, static_cast<float>(m_opacity) * 0.01f);
    if (m_edgeShader) {
        glUniform2f(m_uStep, edgeStep(m_halfSize[0]), edgeStep(m_halfSize[1]));
    }
    const AeMatrix4 model = ModelMatrix();
    glUniformMatrix4fv(m_uPerspMatrix, 1, GL_FALSE,
                       m_overrideGiven ? m_override.m : m_projection.m);
    glUniformMatrix4fv(m_uModelMatrix, 1, GL_FALSE, model.m);
}

// Releases the plane units that this variant bound before the base undoes its own binding.
void AeTransformEffect::UnbindInputTexture()
{
    if (m_variant == Variant::YuvSemiPlanar) {
        unbindTextureUnit(1);
    } else if (m_variant == Variant::YuvPlanar) {
        unbindTextureUnit(2);
        unbindTextureUnit(1);
    }
    AeBaseEffectGL::UnbindInputTexture();
}

// The 16 floats are copied, so the caller's array need not outlive the call. Null is ignored and
// keeps any earlier matrix. m_overrideGiven is not cleared again, so later size changes still
// update m_projection but no longer affect the draw.
void AeTransformEffect::SetMatrix(const float matrix[16])
{
    if (matrix == nullptr) {
        return;
    }
    std::memcpy(m_override.m, matrix, sizeof m_override.m);
    m_overrideGiven = true;
}

} // namespace AE_TL
