// Composing class-recording pictures from a 1280x720 source with a 1280x720 camera, and
// copying each for delivery, in ms per frame, against the floor of a plain QImage copy of
// the same 1280x720 source measured in this run (and of a 1920x1080 picture, the size of
// what is composed).
#include "managers/RecordManager/recordcompositor.h"
#include "managers/RecordManager/recordframepool.h"

#include <QGuiApplication>
#include <QPainter>

#include <chrono>
#include <cstdio>

namespace {

// Each timed loop runs this many turns and its total is divided by the same number, so the four
// results are means per frame and can be divided by one another.
constexpr int kFrames = 60;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The new image's pixels start out undefined, so the 40x40 blocks have to cover all of it;
// 1280x720 takes exactly 32 by 18. The block at x = 40, y = 40 gets the colour (280 % 256, 120,
// 80), that is (24, 120, 80).
QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 40)
        for (int x = 0; x < width; x += 40)
            painter.fillRect(x, y, 40, 40, QColor((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen while QGuiApplication is constructed, so this has to come first. It
    // replaces any value already set, and no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage source = pattern(1280, 720, QImage::Format_ARGB32);
    const QImage camera = pattern(1280, 720, QImage::Format_RGB32);
    RecordCompositor compositor;
    RecordFramePool pool(4);
    // One byte of every copy goes into this sum, which is printed at the end, so the optimiser
    // cannot drop the copies as unused. Wrapping round is harmless for an unsigned.
    unsigned checksum = 0;

    // One round first, to make the pictures and frames.
    compositor.composeSource(source, false);
    compositor.composeCamera(&camera);
    pool.copyOf(compositor.canvas());

    auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) {
        compositor.composeSource(source, false);
        compositor.composeCamera(&camera);
        // An empty result adds 0 to the checksum, but its turn still counts in the mean.
        const auto frame = pool.copyOf(compositor.canvas());
        // The large step reads a different place each turn: byte 0, then 9973, then 19946, wrapped
        // to the frame's size.
        checksum += frame ? frame->data[size_t(n) * 9973 % frame->data.size()] : 0;
    }
    const double composeMs = millisecondsSince(start) / kFrames;

    start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) {
        // The true goes with leaving out composeCamera, so this loop times the source alone and
        // the pool copy.
        compositor.composeSource(source, true);
        const auto frame = pool.copyOf(compositor.canvas());
        checksum += frame ? frame->data[size_t(n) * 7919 % frame->data.size()] : 0;
    }
    const double fullFrameMs = millisecondsSince(start) / kFrames;

    start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) {
        // copy() duplicates the pixels. A plain assignment would only share them, and the floor
        // would come out near zero.
        const QImage copy = source.copy();
        checksum += copy.constBits()[size_t(n) * 997 % size_t(copy.sizeInBytes())];
    }
    const double sourceCopyMs = millisecondsSince(start) / kFrames;

    start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) {
        // The canvas still has the picture from the loop above; what counts here is its size.
        const QImage copy = compositor.canvas().copy();
        checksum += copy.constBits()[size_t(n) * 991 % size_t(copy.sizeInBytes())];
    }
    const double canvasCopyMs = millisecondsSince(start) / kFrames;

    std::printf("recording picture from a 1280x720 source, camera tile, copy: %.3f ms/frame\n",
                composeMs);
    std::printf("recording picture, full frame (no tile), copy:               %.3f ms/frame\n",
                fullFrameMs);
    std::printf("floor, plain QImage copy of the 1280x720 source:             %.3f ms/frame\n",
                sourceCopyMs);
    std::printf("floor, plain QImage copy of a 1920x1080 picture:             %.3f ms/frame "
                "(checksum %u)\n",
                canvasCopyMs, checksum);
    // The composition time already includes one pool copy. A copy time of 0 prints 0.0 instead of
    // dividing by it. The budget is only printed: no figure changes the exit code.
    std::printf("ratio composition / 1280x720 copy: %.1f, / 1920x1080 copy: %.1f; budget %d ms "
                "a picture\n",
                sourceCopyMs > 0 ? composeMs / sourceCopyMs : 0.0,
                canvasCopyMs > 0 ? composeMs / canvasCopyMs : 0.0, 83);
    return 0;
}
