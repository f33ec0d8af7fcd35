// Particles (row PARTICLE): the emitters of an effect folder's "particle.json" drawn as
// textured quads in a perspective view over the input.  Each emitter is simulated on a
// worker of its own; every rendered frame asks it for one step after drawing, so a
// frame shows the last completed step.  Touch-driven emitters emit while the screen is
// touched and turn with the touch point.
#pragma once

#include "effects/AeParticle.h"
#include "effects/AeParticleConfig.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeGLUtils.h"
#include "engine/AeMatrix.h"

#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeParticleEffect : public AeBaseEffectGL
{
public:
    // One effect runs at most this many emitters, and so this many worker threads; an
    // emitter beyond it (also from a later folder) is refused with a log line.  Each
    // emitter holds at most AeParticle::kMaxSlots particles.
    static constexpr size_t kMaxEmitters = 16;

    explicit AeParticleEffect(const std::string &effectId);
    // Stops every emitter's worker before its particles are freed.
    ~AeParticleEffect() override;

    // A new folder (property 1) adds its file's sheets and emitters to those loaded.
    bool SetProperty(int index, const AePropData *value) override;
    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    struct Sheet
    {
        AeParticleSheetConfig config;
        GLuint texture = kAeNoTexture;
    };
    struct Emitter
    {
        std::unique_ptr<AeParticle> particle;
        GLuint texture = kAeNoTexture;
        GLuint program = 0;
        GLint aPosition = -1;
        GLint aTextureCoord = -1;
        GLint uTexture = -1;
        GLint uSize = -1;
        GLint uOffset = -1;
        GLint uColor = -1;
        GLint uPerspMatrix = -1;
        GLint uModelMatrix = -1;
    };

    void Load();
    // Uploads the sheets that have no texture yet and gives every emitter without a
    // program its sheet and program.
    void PrepareGL();
    void BuildEmitter(Emitter &emitter);
    void DrawEmitter(Emitter &emitter, const AeMatrix4 &projection, const AeMatrix4 &view);

    std::string m_folder;
    std::string m_loadedFolder;
    int64_t m_time = 0;
    std::vector<Sheet> m_sheets;
    std::vector<Emitter> m_emitters;
    unsigned m_viewWidth = 0;
    unsigned m_viewHeight = 0;
    AeMatrix4 m_perspective;
    float m_touchFactor = 0.0f;
};

} // namespace AE_TL
