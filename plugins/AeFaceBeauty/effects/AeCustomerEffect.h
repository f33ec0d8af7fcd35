// Custom shader effect (row CUSTOMER): the shader pair of an effect folder's
// "config.json" drawn over the whole frame, with its named parameters as uniforms: plain
// values (some of them properties a template can animate), pictures, cube maps and the
// two audio textures of the timeline's spectrum (128 bands, and a 512 x 512 spectrogram).
#pragma once

#include "effects/AeCustomerConfig.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"

#include <memory>
#include <vector>

namespace AE_TL {

constexpr int kAeSpectrumBands = 128;
constexpr int kAeSpectrumFrames = 512;
constexpr int kAeSpectrumBins = 512;

// Bands between frames: with decay rate D > 0 and s seconds since the last smoothing
// (0 < s < 1), a band falls from its previous value p by s x D at most, and rises by 0.2 D
// at a time when the new value jumps more than D above that; otherwise the new value.
void smoothSpectrumBands(float *bands, const float *previous, int count, float decay,
                         double seconds);
// One byte per band: the low eight bits of trunc(band^8 x 255).
void spectrumBandBytes(const float *bands, uint8_t *bytes, int count);

class AeCustomerEffect : public AeBaseEffectGL
{
public:
    explicit AeCustomerEffect(const std::string &effectId);
    ~AeCustomerEffect() override;

    // The folder (index 1) loads "config.json" when its text changes.
    bool SetProperty(int index, const AePropData *value) override;
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the parameters' textures and the program, and forgets the folder so that
    // the next setting of it loads "config.json" again.
    void ReleaseGL() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    struct Param
    {
        AeShaderParamConfig config;
        AeFrameDataPtr picture; // type 7
        GLuint texture = kAeNoTexture; // types 7, 9, 10 and 11
        GLint location = -1;
    };

    void Load();
    void AddParam(AeShaderParamConfig config);
    void CreateTextures(Param &param);
    int64_t EffectTimeMs() const;
    void BindSpectrum(Param &param, int64_t timeMs, float decay);
    void BindSpectrogram(Param &param, int64_t timeMs);
    void SetValueUniform(const Param &param, int64_t timeMs);

    std::string m_folder;
    std::vector<std::unique_ptr<Param>> m_params;
    // Textures of parameters replaced by a later load, deleted with the next ReleaseGL.
    std::vector<GLuint> m_retiredTextures;
    // The spectrum read from the timeline: its history window, the bands kept between
    // frames, the spectrogram bytes and the last smoothing time (ms, 0 never).
    std::vector<float> m_history;
    std::vector<uint8_t> m_spectrogram;
    float m_bands[kAeSpectrumBands] = {};
    int m_spectrumVersion[2] = { 0, 0 };
    int64_t m_smoothedAtMs = 0;
};

} // namespace AE_TL
