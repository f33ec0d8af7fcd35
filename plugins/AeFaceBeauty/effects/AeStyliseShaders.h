// Shader texts of the stylise filters that read neighbours or move their sampling point:
// halftone, edges, cartoon outline, anti-aliasing, sharpening, anaglyph, mosaic, bulge,
// corner pin, film noise and the sprite overlay.
#pragma once

namespace AE_TL {

// Vertex shader passing, besides vTextureCoord, the eight neighbours one "uStep" away:
// vLeft, vRight, vTop (y - uStep.y), vBottom and the diagonals vTopLeft, vTopRight,
// vBottomLeft, vBottomRight.
extern const char *const kAeNeighbourVertexShader;

extern const char *const kAeHalftoneFragmentShader;
extern const char *const kAeEdgeFragmentShader;
extern const char *const kAeEdgeGlowFragmentShader;
extern const char *const kAeCartoonFragmentShader;
extern const char *const kAeFxaaFragmentShader;
extern const char *const kAeShapenFragmentShader;
extern const char *const kAe3DGlassFragmentShader;
extern const char *const kAeMosaicFragmentShader;
extern const char *const kAeFovyFragmentShader;
extern const char *const kAeCornerFragmentShader;
extern const char *const kAeNoiseFragmentShader;
extern const char *const kAeDytextureFragmentShader;

} // namespace AE_TL
