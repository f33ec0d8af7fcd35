// GLSL text shared by the colour filters: the HSL and HSV conversions (hue in turns,
// 0..1), each division guarded by 1e-10.
#pragma once

namespace AE_TL {

// Defines rgbToHsl, hslToRgb, rgbToHsv and hsvToRgb (vec3 in, vec3 out).
extern const char *const kAeColourConversions;

} // namespace AE_TL
