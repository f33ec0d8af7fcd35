/*
 * Generates the shader pair for a warp. A header with the helper functions is chosen by variant,
 * its marker is replaced by the uniform arrays, and then each face slot gets a guarded block with
 * one call per drawable element. The calls pass newCoord along, so every warp starts from the
 * result of the one before it, and list order matters. What differs at the end is where newCoord
 * goes: into a texture fetch per pixel, or into a varying per vertex.
 */
#include "effects/AeDistortShader.h"

#include "engine/AeBaseEffectGL.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"

#include <algorithm>

namespace AE_TL {

namespace {

// Placed ahead of the functions in both headers and swapped for the declarations once slot and
// entry counts are known.
constexpr const char *kUniformMarker = "DIST_UNIFORM";

// Texture space; y distances are multiplied by uAspect so that distances are isotropic.
const char *const kWarpFunctions
    = "const float ONE = 1.0;\n"
      "const float ZERO = 0.0;\n"
      "const float SMALL = 0.001;\n"
      "vec2 stretch(vec2 t, vec2 c, float r, vec2 dir)\n"
      "{\n"
      "    vec2 d = t - c;\n"
      "    d.y = d.y * uAspect;\n"
      "    float infect = clamp(ONE - length(d) * r, ZERO, ONE);\n"
      "    return t - dir * infect;\n"
      "}\n"
      "float dilationWeight(vec2 d, float r, float k)\n"
      "{\n"
      "    float dy = d.y * uAspect;\n"
      "    float w = clamp((d.x * d.x + dy * dy) * r * r, ZERO, ONE);\n"
      "    return ONE - k + k * w;\n"
      "}\n"
      "vec2 dilation(vec2 t, vec2 c, float r, float k)\n"
      "{\n"
      "    vec2 d = t - c;\n"
      "    return c + d * dilationWeight(d, r, k);\n"
      "}\n"
      "vec2 erosion(vec2 t, vec2 c, float r, float k)\n"
      "{\n"
      "    vec2 d = t - c;\n"
      "    return c + d / clamp(dilationWeight(d, r, k), SMALL, ONE);\n"
      "}\n";

// The ellipse spans left..right (stretched 1.6 times) and top..bottom; its pull fades
// from its edge to 2.6 times its size and with the distance from its centre over radius.
const char *const kOvalFunction
    = "vec2 ovalDilation(vec2 t, vec2 left, vec2 right, vec2 top, vec2 bottom, "
      "float intensity)\n"
      "{\n"
      "    float longRadius = max(length(left - right) * 0.5 * 1.6, SMALL);\n"
      "    float shortRadius = max(length(top - bottom) * 0.5, SMALL);\n"
      "    vec2 o = (left + right) * 0.5;\n"
      "    vec2 axis = right - left;\n"
      "    float axisLength = length(axis);\n"
      "    if (axisLength < SMALL || radius <= ZERO) {\n"
      "        return t;\n"
      "    }\n"
      "    axis = axis / axisLength;\n"
      "    vec2 foot = o + axis * dot(t - o, axis);\n"
      "    float dy = length(t - foot);\n"
      "    float dx = length(foot - o);\n"
      "    float e = sqrt(dy * dy / (shortRadius * shortRadius)\n"
      "                   + dx * dx / (longRadius * longRadius));\n"
      "    float s = ONE;\n"
      "    if (e > 2.6) {\n"
      "        s = ZERO;\n"
      "    } else if (e > ONE) {\n"
      "        s = ONE - (e - ONE) / 1.6;\n"
      "    }\n"
      "    float q = length(t - o) / radius;\n"
      "    float w = clamp(ONE - s * intensity * (ONE - q * q), ZERO, ONE);\n"
      "    return o + (t - o) * w;\n"
      "}\n";

std::string fragmentHeader()
{
    // uAspect is declared ahead of the warp functions because they use it, and GLSL needs a
    // declaration before the use.
    return std::string("precision highp float;\n"
                       "varying highp vec2 vTextureCoord;\n"
                       "uniform sampler2D uTexture;\n"
                       "uniform float uAspect;\n")
        + kUniformMarker + "\n" + kWarpFunctions
        + "void main()\n"
          "{\n"
          "    vec2 newCoord = vTextureCoord;\n";
}

std::string vertexHeader(bool oval)
{
    std::string text = "attribute vec4 aPosition;\n"
                       "attribute vec2 aTextureCoord;\n"
                       "varying highp vec2 vTextureCoord;\n"
                       "uniform float uAspect;\n";
    // vOffset has to be declared in the oval fragment shader as well, with the same type, or the
    // two would not link.
    if (oval) {
        text += "varying highp vec2 vOffset;\n"
                "uniform float radius;\n";
    }
    text += std::string(kUniformMarker) + "\n" + kWarpFunctions;
    if (oval) {
        // Comes after the warp functions, whose constants ONE, ZERO and SMALL it uses. Its pull is
        // full up to e = 1 and fades linearly to none at e = 2.6, so e = 1.8 gives half. A
        // degenerate axis or a radius of zero returns the coordinate untouched.
        text += kOvalFunction;
    }
    // The vertex positions pass through unwarped, so the mesh keeps covering the same area; only
    // the texture coordinates move.
    return text
        + "void main()\n"
          "{\n"
          "    gl_Position = aPosition;\n"
          "    vec2 newCoord = aTextureCoord;\n";
}

// A displaced vertex is tinted toward green by its displacement when debug is on.
const char *const kOvalFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "varying highp vec2 vOffset;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float debug;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    if ((vOffset.x != 0.0 || vOffset.y != 0.0) && debug > 0.5) {\n"
      "        float k = clamp(abs(vOffset.x) * 100.0, 0.0, 1.0);\n"
      "        c.rg = mix(c.rg, vec2(0.0, length(vOffset) * 100.0), k);\n"
      "    }\n"
      "    gl_FragColor = c;\n"
      "}\n";

std::string declarations(int slots, int entries)
{
    // The names end in the slot number (uRad0, uPts0) and must match what the effect looks up
    // after linking. Each slot has its own pair of arrays, while uFace holds one flag per slot.
    std::string text = "uniform int uFace[" + std::to_string(slots) + "];\n";
    for (int i = 0; i < slots; ++i) {
        const std::string n = std::to_string(i);
        const std::string size = "[" + std::to_string(entries) + "]";
        text += "uniform float uRad" + n + size + ";\n";
        text += "uniform vec4 uPts" + n + size + ";\n";
    }
    return text;
}

std::string slotStatements(AeDistortVariant variant, const std::vector<AeDistortElement> &elements,
                           int slot, int entries)
{
    const std::string rad = "uRad" + std::to_string(slot);
    const std::string pts = "uPts" + std::to_string(slot);
    auto at = [](const std::string &array, int j) {
        return array + "[" + std::to_string(j) + "]";
    };
    std::string text;
    // Index of an oval's first half that is waiting for its second, or -1.
    int openOval = -1;
    // Stops at the declared array size, so no statement indexes past the uniforms.
    const int count = std::min(static_cast<int>(elements.size()), entries);
    for (int j = 0; j < count; ++j) {
        const std::string p = at(pts, j);
        switch (elements[static_cast<size_t>(j)].method) {
        case AeDistortElement::Stretch:
            // The pull is full at the centre and falls linearly to zero at distance 1 / r: with r
            // = 4, a point 0.125 away gets half of dir. Subtracting dir from the sampling position
            // makes the image appear to move along dir.
            text += "        newCoord = stretch(newCoord, " + p + ".xy, " + at(rad, j) + ", " + p
                + ".zw);\n";
            break;
        case AeDistortElement::Dilation:
            // The offset from the centre is scaled by 1 - k there, rising to 1 at the radius. With
            // k = 0.3 the centre gets 0.7 and half the radius 0.775; sampling nearer to the centre
            // enlarges it.
            text += "        newCoord = dilation(newCoord, " + p + ".xy, " + at(rad, j) + ", " + p
                + ".z);\n";
            break;
        case AeDistortElement::Erosion:
            // Divides by the weight that dilation multiplies with, so samples come from further
            // out and the area shrinks. The shader's lower clamp of 0.001 prevents a division by
            // zero when k reaches 1.
            text += "        newCoord = erosion(newCoord, " + p + ".xy, " + at(rad, j) + ", " + p
                + ".z);\n";
            break;
        case AeDistortElement::OvalFirst:
            // Only the oval variant has ovalDilation in its header, so the others never open a
            // pair and emit nothing for either half.
            openOval = variant == AeDistortVariant::VertexOval ? j : -1;
            break;
        case AeDistortElement::OvalSecond:
            // The halves must be neighbours: 3 and 4 form an oval, while a stretch between them
            // leaves both undrawn. The first entry supplies left and right, the second top and
            // bottom, and the second's uRad value carries the intensity instead of a radius.
            if (openOval >= 0 && openOval == j - 1) {
                const std::string first = at(pts, openOval);
                text += "        newCoord = ovalDilation(newCoord, " + first + ".xy, " + first
                    + ".zw, " + p + ".xy, " + p + ".zw, " + at(rad, j) + ");\n";
            }
            break;
        default:
            break;
        }
        // Any other method breaks the pair; a second OvalFirst in a row simply takes the place of
        // the earlier one.
        if (elements[static_cast<size_t>(j)].method != AeDistortElement::OvalFirst) {
            openOval = -1;
        }
    }
    return text;
}

// Said once per text: which elements the variant cannot draw.
void logSilentElements(AeDistortVariant variant, const std::vector<AeDistortElement> &elements,
                       int entries)
{
    // Follows the same pairing rules and the same cut-off as slotStatements, so a change to one
    // must be made in the other or the log would no longer match what is drawn.
    const int count = std::min(static_cast<int>(elements.size()), entries);
    int openOval = -1;
    for (int j = 0; j < count; ++j) {
        const int method = elements[static_cast<size_t>(j)].method;
        bool drawn = method >= AeDistortElement::Stretch && method <= AeDistortElement::Erosion;
        if (variant == AeDistortVariant::VertexOval && method == AeDistortElement::OvalFirst) {
            // Looks ahead within the usable entries only: with 32 entries, a first half at index
            // 31 has no partner left and is reported.
            drawn = j + 1 < count
                && elements[static_cast<size_t>(j) + 1].method == AeDistortElement::OvalSecond;
            openOval = drawn ? j : -1;
        } else if (variant == AeDistortVariant::VertexOval
                   && method == AeDistortElement::OvalSecond) {
            drawn = openOval == j - 1 && openOval >= 0;
            openOval = -1;
        }
        if (!drawn) {
            outputLog("distort.json: element %d (method %d) draws nothing in this effect\n", j,
                      method);
        }
    }
}

} // namespace

int distortArrayEntries(AeDistortVariant variant)
{
    // This number sizes the shader arrays, limits how many elements are read and sets the upload
    // length. It must not exceed AeDistortEffect::kMaxEntries, the size of the buffers that are
    // uploaded.
    return variant == AeDistortVariant::VertexOval ? 32 : 16;
}

AeDistortShaderTexts buildDistortShaders(AeDistortVariant variant,
                                         const std::vector<AeDistortElement> &elements,
                                         int faceSlots)
{
    // At least one slot, because GLSL has no arrays of size zero; the upper bound equals
    // AeDistortEffect::kMaxSlots.
    const int slots = std::max(1, std::min(faceSlots, 4));
    const int entries = distortArrayEntries(variant);
    logSilentElements(variant, elements, entries);

    AeDistortShaderTexts texts;
    std::string text = variant == AeDistortVariant::Fragment
        ? fragmentHeader()
        : vertexHeader(variant == AeDistortVariant::VertexOval);
    // Done before the slot blocks are appended, while the text is still just the header.
    replaceAll(text, kUniformMarker, declarations(slots, entries));
    for (int i = 0; i < slots; ++i) {
        // A slot whose flag is not 1 leaves newCoord alone. Slots run in turn, so where two faces
        // overlap the second warps the result of the first.
        text += "    if (uFace[" + std::to_string(i) + "] == 1) {\n";
        text += slotStatements(variant, elements, i, entries);
        text += "    }\n";
    }
    switch (variant) {
    case AeDistortVariant::Fragment:
        text += "    gl_FragColor = texture2D(uTexture, newCoord);\n}\n";
        texts.vertex = kAeDefaultVertexShader;
        texts.fragment = text;
        break;
    case AeDistortVariant::Vertex:
        // The warp is evaluated at the vertices only and interpolated between them, so its detail
        // depends on how fine the mesh is.
        text += "    vTextureCoord = newCoord;\n}\n";
        texts.vertex = text;
        texts.fragment = kAeDefaultFragmentShader;
        break;
    case AeDistortVariant::VertexOval:
        // The offset is the total displacement after all slots, which the fragment shader needs
        // for its debug tint.
        text += "    vTextureCoord = newCoord;\n"
                "    vOffset = newCoord - aTextureCoord;\n}\n";
        texts.vertex = text;
        texts.fragment = kOvalFragmentShader;
        break;
    }
    return texts;
}

} // namespace AE_TL
