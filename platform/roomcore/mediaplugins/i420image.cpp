/*
 * Converts between QImage and I420 with libyuv. U and V are taken as the first and second halves
 * of one chroma block, and both directions get plane addresses and strides from the same helpers,
 * so a change of layout is made there once.
 */
#include "i420image.h"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

namespace i420image {

uint8_t *uPlane(rtchost::I420Frame &frame)
{
    return frame.chroma();
}

uint8_t *vPlane(rtchost::I420Frame &frame)
{
    return frame.chroma() + frame.chromaBytes() / 2;
}

// Half the luma stride, rounded up so that an odd one still covers its last column: 6 gives 3, and
// 5 gives 3 too.
int chromaStride(const rtchost::I420Frame &frame)
{
    return (frame.yStride() + 1) / 2;
}

// ARGBToI420 reads four bytes a pixel, so other formats go through RGB32 first. A frame of the
// right size is refilled in place.
void fromImage(const QImage &frame, rtchost::I420Frame &i420)
{
    const QImage pixels
        = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
        ? frame
        : frame.convertToFormat(QImage::Format_RGB32);
    if (i420.width() != pixels.width() || i420.height() != pixels.height())
        i420 = rtchost::I420Frame(pixels.width(), pixels.height());
    libyuv::ARGBToI420(pixels.constBits(), pixels.bytesPerLine(), i420.luma(), i420.yStride(),
                       uPlane(i420), chromaStride(i420), vPlane(i420), chromaStride(i420),
                       pixels.width(), pixels.height());
}

QImage toImage(rtchost::I420Frame &i420)
{
    QImage frame(i420.width(), i420.height(), QImage::Format_RGB32);
    libyuv::I420ToARGB(i420.luma(), i420.yStride(), uPlane(i420), chromaStride(i420), vPlane(i420),
                       chromaStride(i420), frame.bits(), frame.bytesPerLine(), frame.width(),
                       frame.height());
    return frame;
}

} // namespace i420image
