// The grey picture the face models look at: a frame's pixels (grey, or three or four
// colour bytes a pixel) in luminance, scaled and turned in quarter turns.
#pragma once

#include <cstdint>
#include <vector>

namespace GreyPicture {

enum class Layout { Grey, Rgb, Bgr, Rgba, Bgra };

int bytesPerPixel(Layout layout);

// Fills out with outWidth x outHeight grey bytes (rows packed): the width x height picture,
// whose rows lie stride bytes apart (0: packed), turned clockwise by quarterTurns quarter
// turns and scaled to that size.  False, out emptied, for a picture or size of nothing or
// rows shorter than their pixels.
bool fit(const uint8_t *pixels, int width, int height, int stride, Layout layout, int outWidth,
         int outHeight, int quarterTurns, std::vector<uint8_t> *out);

} // namespace GreyPicture
