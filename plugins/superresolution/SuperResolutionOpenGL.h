// Super-resolution by table look-ups on the GPU: a table pass at the source size and a
// pixel shuffle into a texture of twice the size.
#pragma once

#include "GlProgram.h"
#include "GlTexture.h"
#include "SuperResolutionBase.h"

namespace qv_superresolution {

class SuperResolutionOpenGL : public SuperResolutionBase
{
public:
    SuperResolutionOpenGL();
    ~SuperResolutionOpenGL() override;

    int process(const TextureFrameDesc *input, TextureFrameDesc *output) override;

private:
    void setUp();
    void makeTargets(int width, int height);
    void drawQuad(const GlProgram &program, const GlTexture &target, int width, int height);

    GlProgram m_tablePass;
    GlProgram m_shufflePass;
    GlTexture m_output { "LutOpenGL-RGB" };
    GlTexture m_preTarget { "LutDataPre-RGBA" };
    GlTexture m_tableA { "LutDataA-RGBA" };
    GlTexture m_tableB { "LutDataB-RGBA" };
    int m_width = 0;
    int m_height = 0;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    bool m_setUp = false;
    bool m_tablesLoaded = false;
};

} // namespace qv_superresolution
