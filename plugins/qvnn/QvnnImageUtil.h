// Turns an 8-bit picture into a network input: turned by quarter turns, resized to the
// target size (bilinear), normalised per channel, placed at the top left of the tensor
// with zeros around it.
#pragma once

#include "QvnnConfig.h"
#include "QvnnTensor.h"

#include <cstdint>
#include <memory>

namespace QVNN {

enum InputeDataType : int32_t {
    INPUT_DATA_TYPE_NONE = 0,
    INPUT_DATA_TYPE_FLOAT32 = 1,
};

class QvnnImageUtil
{
public:
    enum ImageFormat : int32_t {
        IMAGE_FORMAT_PLANAR = 0, // one byte per pixel: plane 0 feeds every channel
        IMAGE_FORMAT_RGBA = 1,
        IMAGE_FORMAT_BGRA = 2,
        IMAGE_FORMAT_RGB = 3,
        IMAGE_FORMAT_BGR = 4,
    };

    // Twelve values: formats, then (pixel - mean[c]) * normal[c] per tensor channel.
    struct ImageConfig
    {
        int32_t sourceFormat = IMAGE_FORMAT_PLANAR;
        int32_t destinationFormat = IMAGE_FORMAT_RGB; // channel order of the tensor
        float mean[4] = { 0, 0, 0, 0 };
        float normal[4] = { 1, 1, 1, 1 };
        int32_t reserved[2] = { 0, 0 };
    };

    // Null for a format we do not know.
    static std::unique_ptr<QvnnImageUtil> create(const ImageConfig &config);

    // pixels: width x height, rows packed.  rotation: degrees clockwise, a multiple of
    // 90.  The target size must fit in the tensor (float32); reserved must be 0.
    QvnnErrCode convert(const unsigned char *pixels, int width, int height, int targetWidth,
                        int targetHeight, float rotation, int reserved, QvnnTensor *target,
                        InputeDataType type) const;

private:
    explicit QvnnImageUtil(const ImageConfig &config);

    static int bytesPerPixel(int32_t format);
    // Index of the source byte that feeds tensor channel c.
    int sourceChannel(int c) const;

    ImageConfig m_config;
};

} // namespace QVNN
