#include "windowpicture.h"

#include <cstdlib>

namespace {

// The board's page is white; the loading page's bar and text are grey or small.
const uint32_t kBoardPage = 0xFFFFFF;
const int kBoardTolerance = 8;
const double kBoardShare = 0.15;
// The first slide of the local room's deck ("fractions"): its frame and filled sector.
const uint32_t kFirstSlide = 0xD64541;
const int kSlideTolerance = 24;
const double kSlideShare = 0.005;

int channel(uint32_t rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

} // namespace

double WindowPicture::shareNear(uint32_t rgb, int tolerance) const
{
    if (pixels.empty())
        return 0;
    size_t near = 0;
    for (uint32_t pixel : pixels) {
        bool close = true;
        for (int shift : { 16, 8, 0 })
            close = close && std::abs(channel(pixel, shift) - channel(rgb, shift)) <= tolerance;
        near += close ? 1 : 0;
    }
    return double(near) / double(pixels.size());
}

bool showsBoard(const WindowPicture &picture)
{
    return picture.shareNear(kBoardPage, kBoardTolerance) >= kBoardShare;
}

bool showsSlide(const WindowPicture &picture)
{
    return picture.shareNear(kFirstSlide, kSlideTolerance) >= kSlideShare;
}
