// Picture decoding: the engine's own decoder and the host's optional replacement.
#pragma once

#include "interface/AeEngineInterface.h"

namespace AE_TL {

// Host decoder: answers width, height and 4-byte pixels allocated with malloc, in the
// order red, green, blue, alpha with colour multiplied by alpha (AeFrameData's order).
using AeImageDecodeCallback = void (*)(const char *path, int *width, int *height, void **pixels);

// Slot 1 of the engine interface's callback table (AE_RegsiterCallback).
void setImageDecodeCallback(AeImageDecodeCallback callback);
AeImageDecodeCallback imageDecodeCallback();

} // namespace AE_TL

// stbimgLoadBitmap, the engine's own decoder, is an export: see the interface header.
