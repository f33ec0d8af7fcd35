/*
 * Lends pixel blocks to pictures and takes them back through the cleanup function that QImage
 * calls when the last copy goes. The pool owns the shelf of free blocks, while a lent block knows
 * it only by a weak pointer, so pictures may outlive the pool. The shelf's mutex guards it, as
 * blocks can return on any thread.
 */
#include "rtcpicturepool.h"

#include <mutex>
#include <new>
#include <vector>

struct RtcPicturePool::Shelf
{
    std::mutex mutex;
    std::vector<std::unique_ptr<uchar[]>> free;
    size_t blockBytes = 0;
    size_t kept = 0;
};

// What a picture's last copy gives back.
struct RtcPicturePool::Lent
{
    std::weak_ptr<Shelf> home;
    std::unique_ptr<uchar[]> block;
    size_t bytes = 0;
};

void RtcPicturePool::giveBack(void *info)
{
    // Owns the block from here on, so it is freed on return unless it is moved to the shelf.
    // Declared before the guard, it frees the block after the mutex is released.
    std::unique_ptr<Lent> lent(static_cast<Lent *>(info));
    const std::shared_ptr<Shelf> shelf = lent->home.lock();
    if (!shelf)
        return; // the pool has gone: the block goes with the picture
    std::lock_guard<std::mutex> guard(shelf->mutex);
    if (lent->bytes == shelf->blockBytes && shelf->free.size() < shelf->kept)
        shelf->free.push_back(std::move(lent->block));
}

RtcPicturePool::RtcPicturePool(int kept)
    : m_shelf(std::make_shared<Shelf>())
{
    m_shelf->kept = size_t(qMax(1, kept));
}

RtcPicturePool::~RtcPicturePool() = default;

QImage RtcPicturePool::take(const QSize &size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0 || depth > 32)
        return QImage();
    // Rows aligned to four bytes, as Qt's own pictures.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());

    auto lent = std::make_unique<Lent>();
    lent->home = m_shelf;
    lent->bytes = bytes;
    std::vector<std::unique_ptr<uchar[]>> otherSize; // freed outside the lock
    {
        std::lock_guard<std::mutex> guard(m_shelf->mutex);
        // Blocks are told apart by byte count alone: 640 x 360 and 360 x 640 at 32 bits both take
        // 921600 bytes and share them. Blocks of the former count still lent out fail the
        // comparison in giveBack and are freed there.
        if (m_shelf->blockBytes != bytes) {
            otherSize.swap(m_shelf->free);
            m_shelf->blockBytes = bytes;
        }
        if (!m_shelf->free.empty()) {
            lent->block = std::move(m_shelf->free.back());
            m_shelf->free.pop_back();
        }
    }
    if (!lent->block)
        lent->block.reset(new (std::nothrow) uchar[bytes]);
    if (!lent->block)
        return QImage();
    uchar *pixels = lent->block.get();
    Lent *info = lent.release();
    QImage picture(pixels, size.width(), size.height(), bytesPerLine, format, &giveBack, info);
    if (picture.isNull())
        giveBack(info); // a picture Qt refused holds nothing to give back
    return picture;
}

int RtcPicturePool::keptBlocks() const
{
    std::lock_guard<std::mutex> guard(m_shelf->mutex);
    return int(m_shelf->free.size());
}
