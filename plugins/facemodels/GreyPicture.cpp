/*
 * Turns a picture in one of several pixel layouts into grey bytes of a wanted size and rotation.
 * fit() checks the sizes, wraps the pixels without copying them, converts to grey, scales, turns,
 * and copies the rows out without padding.
 */
#include "GreyPicture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace GreyPicture {

int bytesPerPixel(Layout layout)
{
    switch (layout) {
    case Layout::Grey:
        return 1;
    case Layout::Rgb:
    case Layout::Bgr:
        return 3;
    case Layout::Rgba:
    case Layout::Bgra:
        return 4;
    }
    return 0;
}

bool fit(const uint8_t *pixels, int width, int height, int stride, Layout layout, int outWidth,
         int outHeight, int quarterTurns, std::vector<uint8_t> *out)
{
    // Emptied first, so a refused picture leaves no earlier pixels behind.
    out->clear();
    const int bpp = bytesPerPixel(layout);
    // Computed in 64 bits because a large width times 4 could overflow an int.
    const int64_t rowBytes = int64_t(width) * bpp;
    if (!pixels || width < 1 || height < 1 || outWidth < 1 || outHeight < 1
        || (stride != 0 && stride < rowBytes))
        return false;
    const size_t step = stride == 0 ? size_t(rowBytes) : size_t(stride);
    const int type = bpp == 1 ? CV_8UC1 : bpp == 3 ? CV_8UC3 : CV_8UC4;
    // The caller's pixels are only read.
    const cv::Mat source(height, width, type, const_cast<uint8_t *>(pixels), step);
    cv::Mat grey;
    switch (layout) {
    case Layout::Grey:
        // Shares the caller's pixels; resize() below writes to another matrix, so they stay
        // unchanged.
        grey = source;
        break;
    case Layout::Rgb:
        cv::cvtColor(source, grey, cv::COLOR_RGB2GRAY);
        break;
    case Layout::Bgr:
        cv::cvtColor(source, grey, cv::COLOR_BGR2GRAY);
        break;
    case Layout::Rgba:
        cv::cvtColor(source, grey, cv::COLOR_RGBA2GRAY);
        break;
    case Layout::Bgra:
        cv::cvtColor(source, grey, cv::COLOR_BGRA2GRAY);
        break;
    }
    // The remainder of a negative number is negative in C++, hence the added 4: -1 becomes 3. With
    // one turn and an output of 144 x 256, the picture is scaled to 256 x 144 and then turned.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    // Scaled before turning, to the size that becomes outWidth x outHeight once turned.
    const cv::Size scaled
        = turns % 2 ? cv::Size(outHeight, outWidth) : cv::Size(outWidth, outHeight);
    // Area averaging is used only when both sides get smaller; otherwise the pixels are
    // interpolated linearly.
    const bool shrinking = scaled.width < width && scaled.height < height;
    cv::Mat sized;
    cv::resize(grey, sized, scaled, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::Mat turned;
    switch (turns) {
    case 1:
        cv::rotate(sized, turned, cv::ROTATE_90_CLOCKWISE);
        break;
    case 2:
        cv::rotate(sized, turned, cv::ROTATE_180);
        break;
    case 3:
        cv::rotate(sized, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
        break;
    default:
        turned = sized;
        break;
    }
    out->resize(size_t(outWidth) * size_t(outHeight));
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t *row = turned.ptr<uint8_t>(y);
        std::copy(row, row + outWidth, out->data() + size_t(y) * size_t(outWidth));
    }
    return true;
}

} // namespace GreyPicture
