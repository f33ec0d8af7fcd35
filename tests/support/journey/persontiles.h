#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QVector>

// The seat tiles of a classroom window that show the synthetic camera's person (the
// programs' cameras without a device, ClientSpec::Camera::Person), and where the person's
// face lies in them.  A tile's picture is the camera's frame centre-cropped to the tile,
// mirrored in a member's own tile when the mirror is on.  The frame sways a few pixels
// from frame to frame (RtcPersonPicture), so the places given here hold for every frame:
// the face as the photograph shows it, widened by the sway.
class PersonTiles
{
public:
    // The pictures of the seat row: the areas below the title bar, at least 100 x 60
    // pixels, that are not the room's background, left to right (the first is the
    // teacher's).  Found along the row through the first of them; empty when there is
    // none.
    static QVector<QRect> find(const QImage &capture);

    // The parts of the face in the camera's frame, as shares of its width and height (a
    // 16:9 frame of any size): the face from the brows to the chin and cheek to cheek, and
    // the band of the eyes across the face, where glasses sit.
    static QRectF faceInFrame();
    static QRectF eyeBandInFrame();

    // A part of the frame as drawn in a tile at the place, mirrored or not: where the part
    // lies in every frame the camera shows (grown by the sway).
    static QRect inTile(const QRectF &part, const QRect &tile, bool mirrored);

    // The tile's own strip at its bottom left, in the capture: microphone and name (and a
    // student's cups), laid over the picture 10 pixels in from the tile's left and bottom
    // edges, 150 x 26 pixels at a tile 200 pixels wide and scaled with its width (UserWidget
    // lays it out so), give or take a pixel.  It stays where it is while the picture sways,
    // and its microphone moves with the voice: no part of the picture.
    static QRect statusStrip(const QRect &tile);

    // The pixels of the tile (in the capture) that are darker in now, by more than a fifth
    // of the scale, than the same place of the picture in every capture before, each laid
    // over now where it fits best within the sway between two frames (and a pixel around
    // that place): what was drawn over the camera's picture since (a sticker's dark rims),
    // not the same picture a few pixels away.  All captures of the same window; the tile's outer 3
    // pixels (its rounded corners) and the sway inside them, where the picture brings in
    // what the tile did not show, and the tile's status strip are left out.
    static QVector<QPoint> darkened(const QImage &now, const QVector<QImage> &before,
                                    const QRect &tile);
    // The mean colour of the tile's pixels outside the part.
    static QColor meanOutside(const QImage &capture, const QRect &tile, const QRect &part);
    // The mean colour of the part.
    static QColor mean(const QImage &capture, const QRect &part);
};
