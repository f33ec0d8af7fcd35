// Pictures of the engine (32 bits a pixel) to and from the I420 frames the video plug-ins
// take.
#pragma once

#include "i420frame.h"

#include <QImage>

namespace i420image {

// frame into i420, which is made again when its size differs.
void fromImage(const QImage &frame, rtchost::I420Frame &i420);
QImage toImage(rtchost::I420Frame &i420);
uint8_t *uPlane(rtchost::I420Frame &frame);
uint8_t *vPlane(rtchost::I420Frame &frame);
int chromaStride(const rtchost::I420Frame &frame);

} // namespace i420image
