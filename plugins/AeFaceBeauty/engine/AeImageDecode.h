// Picture decoding: the engine's own decoder and the host's optional replacement.
#pragma once

namespace AE_TL {

// Host decoder: answers width, height and 4-byte pixels allocated with malloc, in the
// order red, green, blue, alpha with colour multiplied by alpha (AeFrameData's order).
using AeImageDecodeCallback = void (*)(const char *path, int *width, int *height, void **pixels);

// Stand-in for the engine interface's callback table until that interface lands.
void setImageDecodeCallback(AeImageDecodeCallback callback);
AeImageDecodeCallback imageDecodeCallback();

} // namespace AE_TL

// Decodes a picture file into 4-byte pixels (malloc'ed; the caller frees them) with colour
// multiplied by alpha: keepOrder true answers red, green, blue, alpha; false blue, green,
// red, alpha.  Nothing is written when decoding fails or the picture is empty.
void stbimgLoadBitmap(const char *path, int *width, int *height, void **pixels, bool keepOrder);
