#pragma once

#include <QImage>

class DesktopFrame;

// The picture of a captured frame as an image of its own: every row is read with the
// frame's real stride and copied, so the image stays valid after the capturer reuses or
// frees its buffer.  A null image for a null or empty frame.
QImage capturedImage(const DesktopFrame *frame);
