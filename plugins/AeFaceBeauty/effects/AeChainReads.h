// Which pixels of its input an effect of the chain reads to draw a rectangle of its output,
// so that the draw before it need only make those.  Both pictures are width x height, the
// input is a pooled target (linear filtering, clamped at its edges) and the effect draws
// with texture-coordinate set 2 (output pixel (x, y) at coordinate ((x + 0.5) / width,
// (y + 0.5) / height)).
#pragma once

#include "effects/AeCropQuad.h"

namespace AE_TL {

class AeEffectInterface;

// The input pixels that `effect` reads to draw the output pixels `drawn`, with a pixel to
// spare on every side for the rasteriser's rounding; false when the effect is not known
// to read only near its own coordinates (the caller must then assume every pixel).
bool chainInputRead(const AeEffectInterface &effect, const AePixelRect &drawn, int width,
                    int height, AePixelRect &read);

// The rectangle of pixels that a linear read at every coordinate from lowest to highest (in
// texture units, along an axis of `size` pixels) touches, with a pixel to spare each side,
// clamped to the picture: [first, first + count).
void linearReadSpan(float lowest, float highest, int size, int &first, int &count);

} // namespace AE_TL
