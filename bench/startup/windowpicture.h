#pragma once

#include <cstdint>
#include <vector>

// Rows of pixels read across a window (0xRRGGBB each, `width` to a row), and what the
// benchmark makes of them: whether the classroom's board is drawn, whether a slide of the
// local room's deck shows.  The rows are a sample of the window, not all of it: enough to
// tell a page that covers the window from one that does not.
struct WindowPicture
{
    int width = 0;
    std::vector<uint32_t> pixels;

    // The share (0..1) of the pixels close to `rgb`: no channel more than `tolerance` off.
    double shareNear(uint32_t rgb, int tolerance) const;
};

// The board area is drawn: a white page over a good part of the window.  The full-window
// loading page before it is dark, with a line of text and a grey bar.
bool showsBoard(const WindowPicture &picture);

// A slide of the deck the local room opens is drawn: the first slide's red frame (its
// colour, #D64541) over a part of the window that no button or thumbnail makes.
bool showsSlide(const WindowPicture &picture);
