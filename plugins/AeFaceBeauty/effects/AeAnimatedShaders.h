// Shader texts of the time-driven looks: two glitches, rain on glass, a scan-line tone,
// water warping and two pencil sketches.  Each reads "uTime" (see its effect class for
// the units) and "uTexture" at "vTextureCoord".
#pragma once

namespace AE_TL {

// The aspect the looks lay their patterns out in: (w / h, 1) when the output is wider
// than high, else (1, h / w).
void animatedAspect(unsigned width, unsigned height, float &x, float &y);

extern const char *const kAeGlitchFragmentShader;
extern const char *const kAeGlitchNoiseFragmentShader;
extern const char *const kAeRaindropFragmentShader;
extern const char *const kAeDeadlytoneFragmentShader;
extern const char *const kAeWaterWarpingFragmentShader;
extern const char *const kAePencilFragmentShader;
extern const char *const kAePencilSketchFragmentShader;

} // namespace AE_TL
