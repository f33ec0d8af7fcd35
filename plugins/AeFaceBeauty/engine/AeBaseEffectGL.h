// An effect drawn by one shader program over a full-screen quad.  On its own it copies
// its input (catalogue row BASE); filters replace the shaders, name their uniforms with
// AddUniform and set them in BindInputTexture.
#pragma once

#include "engine/AeBaseEffect.h"

#include <GL/glew.h>

#include <vector>

namespace AE_TL {

// What the target of the next draws holds before them.
enum class AeDrawTarget {
    Any, // anything: the draw blends over it
    ClearedTransparent, // transparent black everywhere, which blending would leave as drawn
};

class AeBaseEffectGL : public AeBaseEffect
{
public:
    static constexpr int kBlendAdditive = 16;

    explicit AeBaseEffectGL(const std::string &effectId);
    // Releases the program while a GL context is current; derived classes that own more
    // GL objects release them in their own destructors.
    ~AeBaseEffectGL() override;

    // Builds the program once and looks up the uniforms named with AddUniform; later calls
    // only store the size and the OES flag and answer false.  False too for a zero size
    // and a program that does not build.
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the program, also when a GL error is pending (it is logged and cleared).
    void ReleaseGL() override;
    void BeginDraw() override;
    void EndDraw() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;
    // Draws the input into whatever target and viewport the caller bound.
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

    void ApplyBlendFunc();
    // Over a target cleared to transparent black both blend functions give the drawn
    // colour unchanged: the draw then leaves blending off, which costs less.
    void SetDrawTarget(AeDrawTarget target) { m_drawTarget = target; }
    void SetTexCoordAttrib(int set, GLint location);

    bool IsInitialised() const { return m_initialised; }
    GLuint GetProgram() const { return m_program; }
    const std::string &GetFragmentShader() const { return m_fragmentShader; }

    // Clip positions of the strip (-1,-1) (1,-1) (-1,1) (1,1) and its four coordinate sets:
    // 0 rows reversed (any unknown set), 1 that mirrored, 2 unchanged, 3 that mirrored.
    static const float *QuadPositions();
    static const float *TexCoordSet(int set);

protected:
    // GL may be called: a context is current and the entry points are loaded.  Destructors
    // of effects that own GL objects release them only then.
    static bool GLUsable();
    // BeginDraw with a quad of the caller's (arrays must outlive the draw).
    void BeginDrawWithQuad(const float *positions, const float *texCoords);
    // Names a uniform of the program: each build of the program looks up its location
    // into *location (a member of the effect, -1 until then).  Called from constructors,
    // as AddProperty is.
    void AddUniform(const char *name, GLint *location);

    int32_t m_blendMode = 0;
    bool m_initialised = false;
    bool m_isOES = false;
    std::string m_vertexShader;
    std::string m_fragmentShader;
    GLuint m_program = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    int32_t m_texCoordSet = 0;
    GLint m_aPositionLocation = 0;
    GLint m_aTextureCoordLocation = 0;
    GLint m_uTextureLocation = 0;

private:
    struct UniformSlot
    {
        const char *name;
        GLint *location;
    };

    std::vector<UniformSlot> m_uniforms;
    GLint m_savedArrayBuffer = 0;
    AeDrawTarget m_drawTarget = AeDrawTarget::Any;
};

// Points a vertex attribute at 2-float pairs in client memory and enables it; a
// location the program does not use (-1) is skipped.
void enableVertexArray(GLint location, const float *pairs);
void disableVertexArray(GLint location);

// The default shader pair: pass-through of "uTexture" at "vTextureCoord".
extern const char *const kAeDefaultVertexShader;
extern const char *const kAeDefaultFragmentShader;

} // namespace AE_TL
