#pragma once

#include "roomcore/roomcore_global.h"

#include <QImage>
#include <QSize>

#include <memory>

// Pictures for a stream of video frames whose pixels come back to the pool when the last
// copy of a picture goes, on whatever thread that is, so a steady stream allocates
// nothing. A frame's pixels are a block of a megabyte or more: made fresh for every
// frame, each block costs the process its page faults again (under the address sanitizer
// a mapping of its own), many times the cost of writing the picture. A picture taken is
// the caller's alone; it may be handed on, copied, painted on, as any picture. The pool
// keeps a few blocks of the last size asked for and lets the others go.
class ROOMCORE_EXPORT RtcPicturePool
{
public:
    explicit RtcPicturePool(int kept = 3);
    ~RtcPicturePool();

    RtcPicturePool(const RtcPicturePool &) = delete;
    RtcPicturePool &operator=(const RtcPicturePool &) = delete;

    // A picture of the size and format, 32 bits a pixel at most, with unset pixels: the
    // caller writes each of them. Null for an empty size.
    QImage take(const QSize &size, QImage::Format format);

    // The blocks kept, free for the next pictures.
    int keptBlocks() const;

private:
    struct Shelf;
    struct Lent;
    static void giveBack(void *info);

    std::shared_ptr<Shelf> m_shelf;
};
