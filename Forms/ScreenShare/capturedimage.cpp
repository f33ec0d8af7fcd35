#include "Forms/ScreenShare/capturedimage.h"

#include "Forms/ScreenShare/desktopframe.h"

QImage capturedImage(const DesktopFrame *frame)
{
    if (!frame || frame->width() <= 0 || frame->height() <= 0 || !frame->data()
        || frame->stride() < frame->width() * 4)
        return QImage();
    // Wrapped with its own stride, then copied out of the capturer's buffer.  The fourth
    // byte carries no colour: the picture is opaque.
    const QImage wrapped(frame->data(), frame->width(), frame->height(), frame->stride(),
                         QImage::Format_RGB32);
    return wrapped.copy();
}
