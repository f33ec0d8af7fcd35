/*
 * Runs a shader pair loaded from a folder and feeds it named parameters as uniforms and textures.
 * Setting the folder property triggers Load, which replaces the shaders and rebuilds m_params;
 * InitializeGL then finds the uniform locations and creates the textures. For each draw,
 * BindInputTexture sends the values, gives texture parameters units from 1 upwards and refreshes
 * the audio textures from the global state, and UnbindInputTexture walks the same units again.
 * ReleaseGL frees the textures but leaves the parameters in place until the next load.
 */
#include "effects/AeCustomerEffect.h"

#include "engine/AeClock.h"
#include "engine/AeGLUtils.h"
#include "engine/AeGlobalState.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetKind.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AE_TL {

namespace {

constexpr int32_t kCustomerDetectFlag = 0x4081;

// BindInputTexture and UnbindInputTexture both number their units by this test, so a new texture
// type must be added here for the two to agree.
bool usesTextureUnit(int type)
{
    return type == AeParamPicture || type == AeParamSpectrum || type == AeParamCubeMap
        || type == AeParamSpectrogram;
}

} // namespace

// With decay 2, 0.1 s and a previous band of 0.8, the floor p is 0.6: a new value of 0.3 gives
// 0.6, 1.0 stays 1.0, and 3.0 is more than 2 above p, so it gives 0.6 + 0.4 = 1.0.
void smoothSpectrumBands(float *bands, const float *previous, int count, float decay,
                         double seconds)
{
    // The negated tests also reject NaN. Without elapsed time, or after a gap of a second or more,
    // the new bands stand as they are.
    if (!(decay > 0.0f) || !(seconds > 0.0 && seconds < 1.0)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const float p = previous[i] - static_cast<float>(seconds) * decay;
        const float n = bands[i];
        bands[i] = n - p > decay ? p + 0.2f * decay : std::max(n, p);
    }
}

void spectrumBandBytes(const float *bands, uint8_t *bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        // The eighth power pushes quiet bands down: 0.5 gives 0, 0.9 gives 109 and 1.0 gives 255.
        // A band of 1.01 gives 276, which wraps to 20.
        const double level = std::pow(static_cast<double>(bands[i]), 8.0) * 255.0;
        // Levels above 1 wrap in their low byte; far out of range counts as silence.
        const int64_t whole
            = std::isfinite(level) && std::fabs(level) < 9.0e18 ? static_cast<int64_t>(level) : 0;
        bytes[i] = static_cast<uint8_t>(whole & 0xFF);
    }
}

// Both buffers get their full 512 x 512 entries here, because GetSpectrumHistory is later handed
// their raw pointers.
AeCustomerEffect::AeCustomerEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_history(static_cast<size_t>(kAeSpectrumFrames) * kAeSpectrumBins, 0.0f)
    , m_spectrogram(static_cast<size_t>(kAeSpectrumFrames) * kAeSpectrumBins, 0)
{
    m_detectFlag = kCustomerDetectFlag;
    // SetProperty relies on this being property 1, so nothing may be registered before it here.
    AddProperty(AePropText, sizeof m_folder, &m_folder);
}

// The release must happen in this destructor: by the time the base destructor runs, m_params is
// gone and a virtual call no longer reaches this class's ReleaseGL.
AeCustomerEffect::~AeCustomerEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeCustomerEffect::SetProperty(int index, const AePropData *value)
{
    // The base call writes straight into m_folder through the registered address, so the old text
    // has to be copied first to detect a change.
    const std::string before = m_folder;
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    if (index == 1 && m_folder != before) {
        Load();
    }
    return true;
}

void AeCustomerEffect::Load()
{
    // The name is appended without a separator, so the folder text must end in one.
    const std::string file = m_folder.c_str() + std::string("config.json");
    char *text = readFileText(file.c_str());
    // Without a readable file the current shaders and parameters stay in force.
    if (text == nullptr) {
        return;
    }
    AeCustomerConfig config;
    const bool parsed = parseCustomerConfig(text, config);
    std::free(text);
    if (!parsed) {
        outputLog("custom shader: %.200s is not a JSON object\n", file.c_str());
        return;
    }
    // A key missing from the file keeps the shader set before it.
    if (config.hasVertex) {
        m_vertexShader = config.vertex;
    }
    if (config.hasFragment) {
        m_fragmentShader = config.fragment;
    }
    if (!config.hasParams) {
        return;
    }
    // The handles must be saved before the clear below, which destroys the Param objects holding
    // them; otherwise the textures could no longer be deleted.
    for (const auto &param : m_params) {
        if (param->texture != kAeNoTexture) {
            m_retiredTextures.push_back(param->texture);
        }
    }
    m_params.clear();
    // Properties of the old parameters refer to memory just freed, so they must go before new ones
    // are added; the folder at index 1 stays.
    TruncateProperties(2);
    for (AeShaderParamConfig &param : config.params) {
        AddParam(std::move(param));
    }
}

void AeCustomerEffect::AddParam(AeShaderParamConfig config)
{
    // Each Param has its own heap block because AddProperty receives addresses inside it, which
    // must stay valid while m_params grows. The config is therefore moved in before any address is
    // taken.
    std::unique_ptr<Param> param(new Param);
    param->config = std::move(config);
    AeShaderParamConfig &c = param->config;
    // Types without a case here, such as AeParamVec3, get no property and take no index: a float,
    // a vec3 and a vec2 in that order add two properties, not three.
    switch (c.type) {
    case AeParamFloat:
    case AeParamDecay:
        AddProperty(AePropFloat, sizeof(float), c.numbers);
        break;
    case AeParamVec2:
        AddProperty(AePropPoint2, 2 * sizeof(float), c.numbers);
        break;
    case AeParamVec4:
        AddProperty(AePropColor, 4 * sizeof(float), c.numbers);
        break;
    case AeParamInteger:
        AddProperty(AePropInt64, sizeof c.integer, &c.integer);
        break;
    case AeParamPicture: {
        // Names stay inside the folder; one that climbs out decodes nothing.
        const std::string path = resolveTemplatePath(m_folder.c_str(), c.file);
        // Pictures are read at load time and uploaded later by CreateTextures. A rejected path
        // yields an empty frame rather than a null pointer, so the parameter still gets a texture.
        param->picture = path.empty() ? std::make_shared<AeFrameData>() : loadFrameData(path);
        break;
    }
    default:
        break;
    }
    m_params.push_back(std::move(param));
}

bool AeCustomerEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    for (const auto &param : m_params) {
        // Locations need the linked program, hence the base call first. A name the shader does not
        // use gives -1, which glUniform calls ignore.
        param->location = glGetUniformLocation(m_program, param->config.name.c_str());
        CreateTextures(*param);
    }
    return true;
}

void AeCustomerEffect::CreateTextures(Param &param)
{
    // An existing texture is kept, so repeating the initialisation does not leak one.
    if (param.texture != kAeNoTexture) {
        return;
    }
    const int type = param.config.type;
    if (type == AeParamPicture && param.picture) {
        createTexture(&param.texture);
        uploadFrameData(param.texture, *param.picture);
    } else if (type == AeParamSpectrum || type == AeParamSpectrogram) {
        // Silence until the spectrum store has something new.
        createTexture(&param.texture);
        const int width = type == AeParamSpectrum ? kAeSpectrumBands : kAeSpectrumBins;
        const int height = type == AeParamSpectrum ? 1 : kAeSpectrumFrames;
        const std::vector<uint8_t> zeros(static_cast<size_t>(width) * height, 0);
        GLint alignment = 4;
        // The data is one byte per pixel in rows without padding, so the alignment is set to 1 for
        // the upload and then put back for other users of the context.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        uploadTexture(param.texture, zeros.data(), width, height, GL_LUMINANCE, GL_LUMINANCE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    } else if (type == AeParamCubeMap) {
        glGenTextures(1, &param.texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, param.texture);
        for (int face = 0; face < 6; ++face) {
            // File "sky" with the default extension gives sky_0.jpg to sky_5.jpg, one for each
            // face.
            const std::string name
                = param.config.file + "_" + std::to_string(face) + "." + param.config.extension;
            const std::string path = resolveTemplatePath(m_folder.c_str(), name);
            if (!path.empty()) {
                uploadFrameDataToCubeFace(face, *loadFrameData(path));
            }
        }
        // The default minifying filter needs mipmaps, and none are made here; without a plain
        // filter the cube map would be incomplete.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
}

void AeCustomerEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    for (const auto &param : m_params) {
        param->location = -1;
        deleteTexture(&param->texture);
    }
    for (GLuint &texture : m_retiredTextures) {
        deleteTexture(&texture);
    }
    m_retiredTextures.clear();
    AeBaseEffectGL::ReleaseGL();
    // Clearing the text makes SetProperty see a change even when the same folder is set again.
    m_folder.clear();
}

// The first integer parameter named "uTime" supplies the time. With none the result is -2, which
// is distinct from the -1 that selects the clock.
int64_t AeCustomerEffect::EffectTimeMs() const
{
    for (const auto &param : m_params) {
        if (param->config.type == AeParamInteger && param->config.name == "uTime") {
            return param->config.integer == -1 ? getTickCountMs() : param->config.integer;
        }
    }
    return -2;
}

void AeCustomerEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const int64_t timeMs = EffectTimeMs();
    // The decay is looked up in a pass of its own because it may stand after the spectrum
    // parameter in the list.
    float decay = -1.0f;
    for (const auto &param : m_params) {
        if (param->config.type == AeParamDecay) {
            decay = param->config.numbers[0];
            break;
        }
    }
    // Unit 0 is left to the input texture. Only texture parameters advance the count: picture,
    // float, cube map and spectrum use units 1, 2 and 3, with the float taking none.
    int unit = 1;
    for (const auto &param : m_params) {
        const int type = param->config.type;
        if (!usesTextureUnit(type)) {
            SetValueUniform(*param, timeMs);
            continue;
        }
        if (type == AeParamCubeMap) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_CUBE_MAP, param->texture == kAeNoTexture ? 0 : param->texture);
            glUniform1i(param->location, unit);
        } else {
            bindTextureToUnit(unit, param->texture == kAeNoTexture ? 0 : param->texture,
                              param->location);
            if (type == AeParamSpectrum) {
                BindSpectrum(*param, timeMs, decay);
            } else if (type == AeParamSpectrogram) {
                BindSpectrogram(*param, timeMs);
            }
        }
        ++unit;
    }
    // Later GL calls that select no unit of their own expect unit 0 to be active.
    glActiveTexture(GL_TEXTURE0);
}

void AeCustomerEffect::SetValueUniform(const Param &param, int64_t timeMs)
{
    const float *n = param.config.numbers;
    switch (param.config.type) {
    case AeParamFloat:
        glUniform1f(param.location, n[0]);
        break;
    case AeParamVec2:
        // The configured numbers are pixel counts here: (1, 1) on a 1920 x 1080 target sends
        // (1/1920, 1/1080).
        if (param.config.name == "uStep") {
            glUniform2f(param.location, n[0] / static_cast<float>(m_width),
                        n[1] / static_cast<float>(m_height));
        } else if (param.config.name == "uAspect") {
            const float w = static_cast<float>(m_width);
            const float h = static_cast<float>(m_height);
            if (w > h) {
                glUniform2f(param.location, w / h, 1.0f);
            } else {
                glUniform2f(param.location, 1.0f, h / w);
            }
        } else {
            glUniform2f(param.location, n[0], n[1]);
        }
        break;
    case AeParamVec3:
        glUniform3f(param.location, n[0], n[1], n[2]);
        break;
    case AeParamVec4:
        glUniform4f(param.location, n[0], n[1], n[2], n[3]);
        break;
    case AeParamInteger:
        if (param.config.name == "uTime") {
            // Scaled in double, since a large millisecond count would lose digits in a float. With
            // coordinate set 0 the sign flips, so 1500 ms arrives as -1.5.
            float seconds = static_cast<float>(static_cast<double>(timeMs) * 0.001);
            if (m_texCoordSet == 0) {
                seconds = -seconds;
            }
            glUniform1f(param.location, seconds);
        } else {
            // Only the low 32 bits reach the shader: 4294967297 arrives as 1.
            glUniform1i(param.location,
                        static_cast<GLint>(
                            static_cast<int32_t>(static_cast<uint32_t>(param.config.integer))));
        }
        break;
    default:
        break;
    }
}

void AeCustomerEffect::BindSpectrum(Param &param, int64_t timeMs, float decay)
{
    if (m_globalState == nullptr || param.texture == kAeNoTexture) {
        return;
    }
    // A parameter value of 1 asks for the history at the effect time; any other value passes -1
    // instead.
    const float playSeconds = param.config.integer == 1
        ? static_cast<float>(static_cast<double>(timeMs) * 0.001)
        : -1.0f;
    // When this answers false, nothing is uploaded and the texture keeps its last contents.
    if (!m_globalState->GetSpectrumHistory(m_spectrumVersion, nullptr, m_history.data(),
                                           playSeconds)) {
        return;
    }
    float previous[kAeSpectrumBands];
    // GetSpectrumBands overwrites m_bands, so the last result is saved first as the starting point
    // for smoothing.
    std::copy(m_bands, m_bands + kAeSpectrumBands, previous);
    // The last of the 512 rows, starting at element 511 x 512 = 261632.
    const float *newest
        = m_history.data() + static_cast<size_t>(kAeSpectrumFrames - 1) * kAeSpectrumBins;
    m_globalState->GetSpectrumBands(m_bands, newest, kAeSpectrumBands, 20.0f, 18000.0f);
    const int64_t now = getTickCountMs();
    // The first update has no earlier time to measure from and takes the bands unsmoothed.
    if (decay > 0.0f && m_smoothedAtMs != 0) {
        smoothSpectrumBands(m_bands, previous, kAeSpectrumBands, decay,
                            static_cast<double>(now - m_smoothedAtMs) * 0.001);
    }
    if (decay > 0.0f) {
        m_smoothedAtMs = now;
    }
    uint8_t bytes[kAeSpectrumBands];
    // Converted into a separate buffer, so the next smoothing starts from full float values and
    // not from rounded bytes.
    spectrumBandBytes(m_bands, bytes, kAeSpectrumBands);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    updateTexture(param.texture, bytes, kAeSpectrumBands, 1, GL_LUMINANCE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void AeCustomerEffect::BindSpectrogram(Param &param, int64_t timeMs)
{
    if (m_globalState == nullptr || param.texture == kAeNoTexture) {
        return;
    }
    const float playSeconds = param.config.integer == 1
        ? static_cast<float>(static_cast<double>(timeMs) * 0.001)
        : -1.0f;
    // Asks for the bytes only, where BindSpectrum asks for the floats only; these go up as they
    // are, without smoothing.
    if (!m_globalState->GetSpectrumHistory(m_spectrumVersion, m_spectrogram.data(), nullptr,
                                           playSeconds)) {
        return;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    updateTexture(param.texture, m_spectrogram.data(), kAeSpectrumBins, kAeSpectrumFrames,
                  GL_LUMINANCE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void AeCustomerEffect::UnbindInputTexture()
{
    // The count must follow the same order and test as BindInputTexture, or the wrong units would
    // be cleared. Cube maps are unbound by hand because they sit on a target of their own.
    int unit = 1;
    for (const auto &param : m_params) {
        const int type = param->config.type;
        if (!usesTextureUnit(type)) {
            continue;
        }
        if (type == AeParamCubeMap) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        } else {
            unbindTextureUnit(unit);
        }
        ++unit;
    }
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
