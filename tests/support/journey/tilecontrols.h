#pragma once

#include "screendriver.h"

#include <QImage>
#include <QRect>

class Journey;

// The teacher's control layer over a student's seat tile, found by what it shows: round
// buttons (36 x 36 at the journeys' 96 dpi) over the tile, the first row led by the
// microphone and holding the trophy (an opaque gold cup), the second row (on the slides)
// led by the pen.  The layer comes 100 ms after the pointer enters the tile and goes
// 100 ms after it leaves.
class TileControls
{
public:
    // Points at the tile (in the window) until its layer shows, entering it again now and
    // then; a layer is looked for only a while after the pointer entered, as one seen
    // sooner may be the one about to go (a click on it is lost).  The trophy button, null
    // when no layer showed within the time; the capture it was found in.
    static QRect hover(Journey &journey, const TopWindow &window, const QRect &tile,
                       QImage *hovered, int timeoutMs = 20000);
    // The leading button of the trophy's row: the microphone (its white glyph); null
    // without one.
    static QRect microphone(const QImage &hovered, const QRect &tile, const QRect &trophy);
    // The camera button, between the microphone and the trophy; null without a microphone.
    static QRect camera(const QImage &hovered, const QRect &tile, const QRect &trophy);
    // The pen button below the trophy's row while the member may be given the pen: its
    // brush crossed out in red.  Null when the tile offers no pen to give (a member whose
    // device takes no pen shows a dim brush).
    static QRect penToGive(const QImage &hovered, const QRect &tile, const QRect &trophy);
};
