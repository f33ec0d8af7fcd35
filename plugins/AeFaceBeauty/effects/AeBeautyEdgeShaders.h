// Shader texts of the edge-preserving beautifier (AeBeautyEffectEdge).  The unit-quad
// programs map a vertex p to clip space as 2p - 1 and sample at p.
#pragma once

#include <string>

namespace AE_TL {

extern const char *const kAeEdgeQuadVertexShader;
// Nine taps along (uOffsetX, uOffsetY) over uTextureOrigin, averaged.
extern const char *const kAeEdgeBlurFragmentShader;
// min(((uTextureOrigin - uTextureMean) x 6)^2, 1) per channel.
extern const char *const kAeEdgeDifferenceFragmentShader;
// The final pass: attributes aPosition (unit quad) and aTexCoord.
extern const char *const kAeEdgeFinalVertexShader;
std::string edgeFinalFragmentShader();

} // namespace AE_TL
