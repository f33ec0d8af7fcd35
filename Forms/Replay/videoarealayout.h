#pragma once

#include "app/Controls/baselayout.h"

// The replay page's layout: a 16:9 video box, designed for a 1920-pixel-wide picture,
// centred horizontally at the top of the page, and over it, by insertion order:
// 0 the video (the box), 1 the interactive page (the box, or its left three quarters),
// 2 the camera preview (a fixed spot of the right-hand column), 3 the hide button at the
// interactive page's right edge, 4 the show button at the box's left edge, 5 the
// control bar centred 10 pixels above the box's bottom.
class VideoAreaLayout : public BaseLayout
{
public:
    explicit VideoAreaLayout(QWidget *parent = nullptr);

    void setGeometry(const QRect &rect) override;

    // The interactive page covers the whole box (else its left three quarters).
    bool fullWidth = false;
};
