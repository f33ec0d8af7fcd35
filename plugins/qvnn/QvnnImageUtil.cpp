/*
 * Resamples a picture straight into a float tensor, with no turned or resized copy in between.
 * convert walks the target pixels, works out where each one falls in the turned picture, and maps
 * that back to a byte of the source. sourceChannel settles which byte of a pixel feeds a tensor
 * channel. create refuses unknown formats, so the later code can count on a pixel size of at least
 * 1.
 */
#include "QvnnImageUtil.h"

#include <algorithm>
#include <cmath>

namespace QVNN {

QvnnImageUtil::QvnnImageUtil(const ImageConfig &config)
    : m_config(config)
{ }

std::unique_ptr<QvnnImageUtil> QvnnImageUtil::create(const ImageConfig &config)
{
    if (bytesPerPixel(config.sourceFormat) == 0 || bytesPerPixel(config.destinationFormat) == 0)
        return nullptr;
    return std::unique_ptr<QvnnImageUtil>(new QvnnImageUtil(config));
}

int QvnnImageUtil::bytesPerPixel(int32_t format)
{
    switch (format) {
    case IMAGE_FORMAT_PLANAR:
        return 1;
    case IMAGE_FORMAT_RGBA:
    case IMAGE_FORMAT_BGRA:
        return 4;
    case IMAGE_FORMAT_RGB:
    case IMAGE_FORMAT_BGR:
        return 3;
    default:
        return 0;
    }
}

int QvnnImageUtil::sourceChannel(int c) const
{
    if (m_config.sourceFormat == IMAGE_FORMAT_PLANAR)
        return 0;
    // Colour index (0 red, 1 green, 2 blue, 3 alpha) the tensor channel asks for.
    int colour = c;
    if (m_config.destinationFormat == IMAGE_FORMAT_BGR
        || m_config.destinationFormat == IMAGE_FORMAT_BGRA)
        colour = c < 3 ? 2 - c : c;
    const bool sourceBgr
        = m_config.sourceFormat == IMAGE_FORMAT_BGR || m_config.sourceFormat == IMAGE_FORMAT_BGRA;
    // Both swaps are their own inverse, so BGR to BGR cancels out: channel 0 becomes 2, then 0
    // again. BGR to RGB swaps once, and channel 0 reads byte 2.
    if (sourceBgr && colour < 3)
        colour = 2 - colour;
    // Keeps the index inside the pixel: channel 3 over a three-byte source reads byte 2.
    return std::min(colour, bytesPerPixel(m_config.sourceFormat) - 1);
}

QvnnErrCode QvnnImageUtil::convert(const unsigned char *pixels, int width, int height,
                                   int targetWidth, int targetHeight, float rotation, int reserved,
                                   QvnnTensor *target, InputeDataType type) const
{
    // The limit of four channels comes from mean and normal, which have four entries each.
    if (!pixels || !target || width < 1 || height < 1 || targetWidth < 1 || targetHeight < 1
        || reserved != 0 || type != INPUT_DATA_TYPE_FLOAT32
        || target->dataType != QvnnDataType::Float32 || targetWidth > target->width
        || targetHeight > target->height || target->channel > 4 || target->elementSize() == 0)
        return QVNN_BAD_INPUT;
    const float turns = rotation / 90.0f;
    if (std::fabs(turns - std::round(turns)) > 1e-4f)
        return QVNN_BAD_INPUT;
    // The second modulo brings negative turns into 0 to 3: -90 degrees gives -1, then 3, and 450
    // degrees gives 5, then 1.
    const int quarter = ((static_cast<int>(std::lround(turns)) % 4) + 4) % 4;
    const int turnedWidth = quarter % 2 ? height : width;
    const int turnedHeight = quarter % 2 ? width : height;
    const int bpp = bytesPerPixel(m_config.sourceFormat);

    // Source pixel of the turned picture at (x, y), turning clockwise.
    auto sample = [&](int x, int y, int channel) -> float {
        int sx = x;
        int sy = y;
        switch (quarter) {
        case 1:
            // For a source 2 wide and 3 high, turned (0, 0) reads source (0, 2): the bottom left
            // corner moves to the top left.
            sx = y;
            sy = height - 1 - x;
            break;
        case 2:
            sx = width - 1 - x;
            sy = height - 1 - y;
            break;
        case 3:
            sx = width - 1 - y;
            sy = x;
            break;
        default:
            break;
        }
        return pixels[(size_t(sy) * width + sx) * bpp + channel];
    };

    // The loops below write just the target rectangle, so what an earlier picture left outside it
    // has to go first.
    target->zero();
    const float scaleX = float(turnedWidth) / float(targetWidth);
    const float scaleY = float(turnedHeight) / float(targetHeight);
    const size_t plane = size_t(target->width) * target->height;
    float *out = target->floatData();
    for (int c = 0; c < target->channel; ++c) {
        const int channel = sourceChannel(c);
        for (int ty = 0; ty < targetHeight; ++ty) {
            // Pixel centres are matched, not corners. Going from 2 rows to 4, the scale is 0.5 and
            // rows 0 to 3 land on -0.25, 0.25, 0.75 and 1.25; the clamp turns the ends into 0 and
            // 1.
            const float fy = std::clamp((ty + 0.5f) * scaleY - 0.5f, 0.0f, turnedHeight - 1.0f);
            const int y0 = static_cast<int>(fy);
            const int y1 = std::min(y0 + 1, turnedHeight - 1);
            const float wy = fy - y0;
            for (int tx = 0; tx < targetWidth; ++tx) {
                const float fx = std::clamp((tx + 0.5f) * scaleX - 0.5f, 0.0f, turnedWidth - 1.0f);
                const int x0 = static_cast<int>(fx);
                const int x1 = std::min(x0 + 1, turnedWidth - 1);
                const float wx = fx - x0;
                const float top = sample(x0, y0, channel) * (1 - wx) + sample(x1, y0, channel) * wx;
                const float bottom
                    = sample(x0, y1, channel) * (1 - wx) + sample(x1, y1, channel) * wx;
                const float value = top * (1 - wy) + bottom * wy;
                // Rows advance by the tensor's width, not the target's, which leaves the margin on
                // the right untouched. The margin stays plain zero and is not normalised.
                out[c * plane + size_t(ty) * target->width + tx]
                    = (value - m_config.mean[c]) * m_config.normal[c];
            }
        }
    }
    // Every batch entry gets the same picture.
    const size_t perBatch = plane * target->channel;
    for (int n = 1; n < target->batch; ++n)
        std::copy(out, out + perBatch, out + n * perBatch);
    return QVNN_OK;
}

} // namespace QVNN
