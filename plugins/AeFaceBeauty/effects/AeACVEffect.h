// Tone curves (row ACV): every channel through its curve and then the master curve, by a
// 256 x 1 table the effect builds.  Curves are given as control points (float pairs in
// 0..1) or read from a curve file named by the text property.
#pragma once

#include "engine/AeBaseEffectGL.h"

#include <vector>

namespace AE_TL {

class AeACVEffect : public AeBaseEffectGL
{
public:
    explicit AeACVEffect(const std::string &effectId);
    ~AeACVEffect() override;

    // A new file name empties the four curves and reads the file; a file that is read, or
    // a new master curve, rebuilds the table (at InitializeGL when no program exists yet).
    // The red, green and blue curves take effect at the next rebuild.  A curve holds
    // exactly the points last given, also when they are fewer than before.
    bool SetProperty(int index, const AePropData *value) override;
    // Builds the table from the current curves: the identity until curves are given.
    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    void RebuildTable();

    std::string m_path;
    std::vector<uint8_t> m_curves[4]; // master, red, green, blue
    GLuint m_table = 0xFFFFFFFFu;
    GLint m_uACVTexture = -1;
};

} // namespace AE_TL
