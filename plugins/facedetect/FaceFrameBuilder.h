// Describes the caller's pixels as a frame of the face kit: the kit's format code, the
// default stride and the chroma planes of the planar formats.
#pragma once

#include "KitImage.h"

namespace FaceFrameBuilder {

// The kit's format code of the face interface's pixel format, -1 outside 0..6.
int kitFormat(int format);
// The packed stride of a row of width pixels in that format (0 for an unknown format).
int defaultStride(int format, int width);
// False (image untouched) for an unknown format.  A stride of 0 becomes the default one
// when fillStride is set, else it is passed on as 0.
bool build(unsigned char *pixels, int width, int height, int stride, int format, bool fillStride,
           KitImage *image);

} // namespace FaceFrameBuilder
