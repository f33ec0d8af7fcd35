#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtctestpattern.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <utility>
#include <vector>

// The picture of a camera without a device: a photograph of a person's head and shoulders
// (the resource ":/camera/person.jpg", made by resources/camera/make_camera_person.py) that
// sways a few pixels from frame to frame, as a person in front of a camera does, so that
// whatever follows a face has something to follow.  The photograph is scaled once for each
// picture size, a little larger than the picture; a frame is the window of the picture's
// size at that frame's place on it, copied line by line, which costs about what the colour
// bars cost.  A label made by rtcTestPatternLabel lies over the top third, as on the bars:
// the person's head begins below it.  Without a photograph (the resource could not be read)
// the frames are the colour bars (rtcDrawTestPattern).  The same photograph, label, frame
// number and size always give the same picture.  One thread at a time draws with an object.
class ROOMCORE_EXPORT RtcPersonPicture
{
public:
    // With the program's photograph.
    RtcPersonPicture();
    // With another one; a null image for none.
    explicit RtcPersonPicture(const QImage &photo);

    bool hasPhoto() const { return !m_photo.isNull(); }

    // Draws the frame over every pixel of picture (32-bit RGB; any other is left as it is),
    // at the picture's own size, with the label's band over it (none for a null label).
    void draw(QImage &picture, const QImage &label, quint64 frameNumber);
    // The same in a new picture of the size.
    QImage frame(const QImage &label, quint64 frameNumber, const QSize &size = kRtcTestPatternSize);

    // How far a picture of the size sways from the middle of its scaled photograph at most,
    // across and up and down.  From one frame to the next it moves by one pixel, across
    // and up and down by turns, to and fro between those bounds.
    static QSize swayOf(const QSize &size);
    // Where the frame lies from the middle; (0, 0) for frame 0.
    static QPoint swayAt(quint64 frameNumber, const QSize &size);
    // The frames of a size repeat after this many.
    static quint64 periodFrames(const QSize &size);

    // The program's photograph in 32-bit RGB, read at the first call; null (and a warning
    // logged once) when it cannot be read.
    static QImage programPhoto();

private:
    // The photograph covering the size and its sway; null when it cannot be made.
    const QImage &scaledFor(const QSize &size);

    QImage m_photo;
    // The photograph scaled for the sizes drawn last, newest last.
    std::vector<std::pair<QSize, QImage>> m_scaled;
};
