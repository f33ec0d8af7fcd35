// Shader pieces the beauty effects share: the ring of smoothing taps and the colour
// lookup in a table picture of tiles.
#pragma once

#include <string>

namespace AE_TL {

// GLSL: declares vTextureCoord, uTexture and uStep.
extern const char *const kAeBeautyRingDeclarations;

// GLSL: void beautyRing(float g0, inout float total, inout float sum, inout vec3 colours)
// visits the twenty taps around vTextureCoord (ten offsets in steps of uStep, each on both
// sides of the centre) and for each adds the weight w = beautyTap(colour, g0, inner) to
// total, w x green to sum and w x colour to colours; inner is 1.0 for the four offsets of
// the inner ring.  The including shader defines beautyTap before this text.
std::string beautyRingFunction();

// GLSL: vec3 beautySmooth(vec3 c, float g0, float m, float r)
// the centre colour c (green g0) pulled toward the weighted mean green m at strength r:
// a high pass of g0 - m sharpened five times, mixed in where the picture is bright.
extern const char *const kAeBeautySmoothFunction;

// GLSL: vec3 lookupTable(sampler2D table, vec3 colour, float levels, float tiles,
//                        float base, float scale)
// the colour mapped through a table of tiles x tiles tiles of levels x levels texels:
// blue picks two neighbouring tiles, red and green the texel inside them (base + scale x
// channel, in units of the whole picture), mixed by the fraction of blue.
extern const char *const kAeLookupTableFunction;

} // namespace AE_TL
