/*
 * Finds things in window captures by comparing pixels channel by channel within a tolerance:
 * icons, connected areas of a colour, stretches of colour bars and bands of rows. Rectangles are
 * returned in the capture's own coordinates, and where a search takes an area named within, a null
 * one means the whole capture. findIcon() prepares the icon's pixels once and slides them over the
 * capture, while findColourBars() reduces each row to stretches and joins these downwards. Nothing
 * is kept between calls.
 */
#include "imageprobe.h"

#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One pixel to compare, its position counted from the icon's top left corner.
struct IconPixel
{
    int x = 0;
    int y = 0;
    QRgb rgb = 0;
};

// Each channel must be within the tolerance by itself, the limit included; alpha is ignored.
bool alike(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The index of the first colour alike, -1 for none.
int alikeIndex(QRgb seen, const QVector<QRgb> &colors, int tolerance)
{
    // With colours closer together than the tolerance, the order of the list decides which one a
    // pixel counts as.
    for (int i = 0; i < colors.size(); ++i) {
        if (alike(seen, colors.at(i), tolerance))
            return i;
    }
    return -1;
}

// One row's stretch of bars: from left to right, the colours it shows (one bit each).
struct BarSpan
{
    // Both ends are inclusive, here and in BarRun.
    int left = 0;
    int right = 0;
    // Bit i stands for entry i of the list of bars, which is why findColourBars() takes at most 32
    // of them.
    quint32 colors = 0;
};

// One run of a row inside a stretch: a bar's colour, or the moving bar (color < 0).
struct BarRun
{
    int left = 0;
    int right = 0;
    int color = -1;
};

// Closes a stretch of runs: the moving bar is a sixteenth of its picture wide, so a run of
// its colour much wider than that is something else white laid between two pictures (a
// slide's white card beside a tile) and parts the stretch there.
void closeSpan(const QVector<BarRun> &runs, QVector<BarSpan> *spans)
{
    if (runs.isEmpty())
        return;
    // Extra width allowed for the blurred edges of a scaled moving bar.
    const int kBlendPx = 4;
    // A stretch 320 px wide gives 320 / 16 + 4 = 24, so a moving run of 24 px stays inside it and
    // one of 25 px parts it. The first and last runs are bars, since barSpans() adds moving runs
    // only between two of them.
    const int widest = (runs.last().right - runs.first().left + 1) / 16 + kBlendPx;
    BarSpan part;
    bool open = false;
    for (const BarRun &run : runs) {
        if (run.color < 0) {
            if (run.right - run.left + 1 > widest && open) {
                spans->append(part);
                open = false;
            }
            // A moving run adds no colour; when it is narrow enough, the next bar's run simply
            // carries the right end past it.
            continue;
        }
        if (!open) {
            part = { run.left, run.right, 0 };
            open = true;
        }
        part.right = run.right;
        part.colors |= 1u << run.color;
    }
    if (open)
        spans->append(part);
}

// The stretches of one row where bars stand side by side.
QVector<BarSpan> barSpans(const QRgb *line, int left, int right, const QVector<QRgb> &bars,
                          int tolerance, const QColor &moving)
{
    // Shorter runs of a bar's colour are taken for noise or blended edges and count as part of the
    // gap.
    const int kMinRunPx = 3;
    const int kMaxGapPx = 16;
    // Needs left <= right, as the pixel at left is read before the loop; findColourBars() returns
    // early on an empty area.
    QVector<BarSpan> spans;
    // The moving bar's colour: its runs between two bars do not count toward the gap.
    const int kMoving = -3;
    auto colorAt = [&](int x) {
        const int color = alikeIndex(line[x], bars, tolerance);
        // The bars are tried first, so a moving colour that is also alike to a bar counts as that
        // bar.
        if (color < 0 && moving.isValid() && alike(line[x], moving.rgb(), tolerance))
            return kMoving;
        return color;
    };
    QVector<BarRun> open; // the open stretch's runs, its moving bars among them
    QVector<BarRun> movingRuns; // runs of the moving bar since the open stretch's right end
    int bridged = 0; // their pixels
    int runStart = left;
    int runColor = colorAt(left);
    // Goes one step past the right end, where the colour -2 equals no other and so closes the last
    // run without reading a pixel there.
    for (int x = left + 1; x <= right + 1; ++x) {
        const int color = x <= right ? colorAt(x) : -2;
        if (color == runColor)
            continue;
        const int runEnd = x - 1;
        if (runColor == kMoving && !open.isEmpty()) {
            bridged += runEnd - runStart + 1;
            movingRuns.append({ runStart, runEnd, -1 });
        } else if (runColor >= 0 && runEnd - runStart + 1 >= kMinRunPx) {
            // If the open stretch ends at 99 and the next bar starts at 125, 25 px lie between;
            // with 12 of them moving, 125 - 99 - 1 - 12 = 13 is within the 16 allowed and the bar
            // joins.
            if (!open.isEmpty() && runStart - open.last().right - 1 - bridged <= kMaxGapPx) {
                // Added only now that a bar follows, so a stretch does not end in the moving
                // colour; closeSpan() then judges their widths.
                open += movingRuns;
            } else {
                closeSpan(open, &spans);
                open.clear();
            }
            open.append({ runStart, runEnd, runColor });
            movingRuns.clear();
            bridged = 0;
        }
        runStart = x;
        runColor = color;
    }
    closeSpan(open, &spans);
    return spans;
}

int colorCount(quint32 bits)
{
    int count = 0;
    // Each turn clears the lowest set bit: 1011 becomes 1010, 1000, then 0, which makes three.
    for (; bits; bits &= bits - 1)
        ++count;
    return count;
}

QRgb meanOf(const QVector<IconPixel> &pixels)
{
    qint64 red = 0, green = 0, blue = 0;
    for (const IconPixel &p : pixels) {
        red += qRed(p.rgb);
        green += qGreen(p.rgb);
        blue += qBlue(p.rgb);
    }
    // Guards the division when there are no pixels; the mean is then black.
    const qint64 n = qMax(1, pixels.size());
    return qRgb(int(red / n), int(green / n), int(blue / n));
}

// The icon's pixels that are compared, the most telling first (those farthest from their
// mean colour rule most places out after a pixel or two): its opaque pixels, or, with the
// colour behind it named, every pixel composed over that colour.
QVector<IconPixel> comparedPixels(const QImage &icon, const QColor &behind)
{
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    QVector<IconPixel> pixels;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            QRgb rgb = line[x];
            if (behind.isValid()) {
                // Adding 127 rounds to the nearest value: a front of 200 at alpha 128 over 25
                // gives 28902 / 255 = 113, where plain division would give 112.
                auto over = [alpha](int front, int back) {
                    return (front * alpha + back * (255 - alpha) + 127) / 255;
                };
                rgb = qRgb(over(qRed(rgb), behind.red()), over(qGreen(rgb), behind.green()),
                           over(qBlue(rgb), behind.blue()));
            } else if (alpha < 250) {
                // Without a colour behind, a translucent pixel's look on the screen is unknown, so
                // it cannot be compared.
                continue;
            }
            pixels.append({ x, y, rgb });
        }
    }
    const QRgb mean = meanOf(pixels);
    auto distance = [mean](QRgb c) {
        return std::abs(qRed(c) - qRed(mean)) + std::abs(qGreen(c) - qGreen(mean))
            + std::abs(qBlue(c) - qBlue(mean));
    };
    // The mean was taken before, so sorting does not shift it. Only the order changes; findIcon()
    // still counts every pixel that misses.
    std::stable_sort(pixels.begin(), pixels.end(), [&](const IconPixel &a, const IconPixel &b) {
        return distance(a.rgb) > distance(b.rgb);
    });
    return pixels;
}

// Whether the icon's see-through pixels show something else than its opaque ones there: a
// flat area of the opaque pixels' colour is not the icon.  True for an icon without
// see-through pixels.
bool standsOut(const QImage &screen, const QImage &icon, const QPoint &at, QRgb opaqueMean,
               int tolerance)
{
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    int alikeOpaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // An alpha of up to 10 counts as see-through; pixels between that and opaque tell
            // nothing and are left out.
            if (qAlpha(argb.pixel(x, y)) > 10)
                continue;
            ++clear;
            alikeOpaque
                += alike(screen.pixel(at.x() + x, at.y() + y), opaqueMean, tolerance) ? 1 : 0;
        }
    }
    // With 100 see-through pixels, 79 alike to the opaque mean still pass and 80 do not.
    return clear == 0 || alikeOpaque < clear * 4 / 5;
}

} // namespace

// A picture that cannot be loaded stays null, and an invalid size keeps the picture's own. The
// aspect ratio is ignored so that the result has exactly the size asked for.
QImage ImageProbe::resourceImage(const QString &resourcePath, const QSize &drawnSize)
{
    QImage image(resourcePath);
    if (!image.isNull() && drawnSize.isValid() && drawnSize != image.size())
        image = image.scaled(drawnSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Tries every position where the whole icon fits and returns the one with the fewest misses, the
// first in reading order among equals, or a null rectangle when none is good enough.
QRect ImageProbe::findIcon(const QImage &capture, const QImage &icon, const QRect &within,
                           int tolerance, const QColor &behind)
{
    const QVector<IconPixel> pixels = comparedPixels(icon, behind);
    if (pixels.isEmpty() || capture.isNull())
        return QRect();
    const QImage screen = capture.convertToFormat(QImage::Format_RGB32);
    const QRect area = (within.isNull() ? screen.rect() : within).intersected(screen.rect());
    // Three in a hundred pixels may miss: a 34 x 34 icon compared in full has 1156 pixels, so 34
    // misses pass and 35 do not.
    const int allowed = pixels.size() * 3 / 100;
    const QRgb opaqueMean = meanOf(pixels);
    // These pointers hold only while screen is neither changed nor released.
    std::vector<const QRgb *> lines(size_t(screen.height()));
    for (int y = 0; y < screen.height(); ++y)
        lines[size_t(y)] = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
    QRect best;
    // One more than allowed, so the strict comparisons below accept exactly the allowed number at
    // first and afterwards only fewer.
    int bestMisses = allowed + 1;
    for (int top = area.top(); top + icon.height() <= area.bottom() + 1; ++top) {
        for (int left = area.left(); left + icon.width() <= area.right() + 1; ++left) {
            int misses = 0;
            for (const IconPixel &p : pixels) {
                const QRgb seen = lines[size_t(top + p.y)][left + p.x];
                // Gives a position up as soon as it cannot beat the best one; the sorting in
                // comparedPixels() makes this come early.
                if (!alike(seen, p.rgb, tolerance) && ++misses >= bestMisses)
                    break;
            }
            // With the colour behind named, the see-through pixels were already compared, so
            // standsOut() is needed only without it. A position it rejects leaves bestMisses as it
            // was and does not hide a later true one.
            if (misses < bestMisses
                && (behind.isValid()
                    || standsOut(screen, icon, QPoint(left, top), opaqueMean, tolerance))) {
                bestMisses = misses;
                best = QRect(left, top, icon.width(), icon.height());
                if (misses == 0)
                    return best;
            }
        }
    }
    return best;
}

// An invalid colour is alike to nothing, not even to another invalid one, so colorAt() outside a
// capture makes the test fail.
bool ImageProbe::isAlike(const QColor &a, const QColor &b, int tolerance)
{
    return a.isValid() && b.isValid() && alike(a.rgb(), b.rgb(), tolerance);
}

QColor ImageProbe::colorAt(const QImage &capture, const QPoint &pos)
{
    if (!capture.rect().contains(pos))
        return QColor();
    return QColor(capture.pixel(pos));
}

// Captures of different sizes count as changed all over the area, even where it reaches outside
// them; otherwise only the part inside the first is compared.
int ImageProbe::changedPixels(const QImage &a, const QImage &b, const QRect &area, int tolerance)
{
    if (a.size() != b.size())
        return area.width() * area.height();
    const QRect inside = area.intersected(a.rect());
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += alike(a.pixel(x, y), b.pixel(x, y), tolerance) ? 0 : 1;
    }
    return changed;
}

int ImageProbe::pixelsLike(const QImage &capture, const QRect &area, const QColor &color,
                           int tolerance)
{
    // Parts of the area outside the capture count as unlike, while callers who compare with the
    // area's full size still count them in.
    const QRect inside = area.intersected(capture.rect());
    int like = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            like += alike(capture.pixel(x, y), color.rgb(), tolerance) ? 1 : 0;
    }
    return like;
}

// Fills each area from its first pixel in reading order and returns the bounds of those with at
// least minPixels pixels.
QVector<QRect> ImageProbe::areasOf(const QImage &capture, const QColor &color, const QRect &within,
                                   int tolerance, int minPixels, int reach)
{
    const QImage screen = capture.convertToFormat(QImage::Format_RGB32);
    const QRect area = (within.isNull() ? screen.rect() : within).intersected(screen.rect());
    QVector<QRect> areas;
    if (area.isEmpty())
        return areas;
    // The steps from a pixel to those it is connected with.
    QVector<QPoint> steps;
    // Up to a reach of 1 only the four side neighbours connect. A reach of 2 gives the 24 others
    // of a 5 x 5 square, so diagonals connect and a gap of one pixel is bridged.
    if (reach <= 1) {
        steps = { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) };
    } else {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (dx != 0 || dy != 0)
                    steps.append(QPoint(dx, dy));
            }
        }
    }
    const QRgb wanted = color.rgb();
    // Per pixel: 0 not looked at, 1 alike and in no area yet, 2 in an area or unlike.
    QVector<quint8> state(area.width() * area.height(), 0);
    auto index = [&area](const QPoint &p) {
        return (p.y() - area.top()) * area.width() + p.x() - area.left();
    };
    // Compares a pixel the first time it is asked for and remembers the answer; callers must pass
    // points inside the area, as the index is not checked here.
    auto isFree = [&](const QPoint &p) {
        quint8 &s = state[index(p)];
        if (s == 0) {
            const QRgb seen = reinterpret_cast<const QRgb *>(screen.constScanLine(p.y()))[p.x()];
            s = alike(seen, wanted, tolerance) ? 1 : 2;
        }
        return s == 1;
    };
    QVector<QPoint> open;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isFree(QPoint(x, y)))
                continue;
            QRect bounds(x, y, 1, 1);
            int pixels = 0;
            open = { QPoint(x, y) };
            // Marked when put on the list, not when taken off it, so that no pixel is listed or
            // counted twice.
            state[index(QPoint(x, y))] = 2;
            while (!open.isEmpty()) {
                // A list of its own instead of recursion keeps large areas from using up the call
                // stack.
                const QPoint p = open.takeLast();
                ++pixels;
                bounds |= QRect(p, QSize(1, 1));
                for (const QPoint &step : qAsConst(steps)) {
                    const QPoint next = p + step;
                    if (area.contains(next) && isFree(next)) {
                        state[index(next)] = 2;
                        open.append(next);
                    }
                }
            }
            if (pixels >= minPixels)
                areas.append(bounds);
        }
    }
    // Needed because areas are found by their first pixel: one starting further right in the same
    // row may still reach further left below.
    std::stable_sort(areas.begin(), areas.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return areas;
}

QVector<QRect> ImageProbe::findColourBars(const QImage &capture, const QVector<QColor> &bars,
                                          int minColours, int minRows, const QRect &within,
                                          int tolerance, const QColor &moving)
{
    // A colour's bit must fit into the 32 bits of BarSpan::colors.
    if (capture.isNull() || bars.isEmpty() || bars.size() > 32)
        return {};
    QVector<QRgb> colors;
    for (const QColor &bar : bars)
        colors.append(bar.rgb());
    const QImage screen = capture.convertToFormat(QImage::Format_RGB32);
    const QRect area = (within.isNull() ? screen.rect() : within).intersected(screen.rect());
    if (area.isEmpty())
        return {};
    // Rectangles still growing row by row, and those that stopped.
    QVector<QRect> growing;
    QVector<QRect> done;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        QVector<QRect> next;
        for (const BarSpan &span :
             barSpans(line, area.left(), area.right(), colors, tolerance, moving)) {
            // Counts different colours, so one bar's colour repeated does not make a picture.
            if (colorCount(span.colors) < minColours)
                continue;
            QRect rect(span.left, y, span.right - span.left + 1, 1);
            // The rectangles of the row above that this row's stretch overlaps join it.
            for (auto it = growing.begin(); it != growing.end();) {
                // A stretch from 10 to 109 with one from 12 to 111 below it gives a rectangle from
                // 10 to 111, two rows high. A joined rectangle leaves the list, so when two
                // stretches lie under it the left one takes it and the other starts anew.
                if (it->left() <= rect.right() && rect.left() <= it->right()) {
                    rect = rect.united(*it);
                    it = growing.erase(it);
                } else {
                    ++it;
                }
            }
            next.append(rect);
        }
        // What no stretch of this row joined has ended; a single row without enough colours is
        // enough to end a rectangle.
        done += growing;
        growing = next;
    }
    // Those that reach the last row are still growing and would be lost without this.
    done += growing;
    QVector<QRect> found;
    for (const QRect &rect : qAsConst(done)) {
        if (rect.height() >= minRows)
            found.append(rect);
    }
    std::sort(found.begin(), found.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return found;
}

// Bands take the full width of the clipped area; only their top and bottom follow the colour.
QVector<QRect> ImageProbe::rowBands(const QImage &capture, const QRect &area, const QColor &color,
                                    int minPixels, int joinRows, int tolerance)
{
    const QRect inside = area.intersected(capture.rect());
    QVector<QRect> bands;
    int bandTop = -1;
    int lastRow = -1; // the band's last row that holds the colour
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        if (pixelsLike(capture, QRect(inside.left(), y, inside.width(), 1), color, tolerance)
            < minPixels)
            continue;
        // With the last row at 12 and the next at 15, 15 - 12 - 1 = 2 empty rows lie between,
        // which joinRows of 2 still joins and 1 does not.
        if (bandTop >= 0 && y - lastRow - 1 > joinRows) {
            bands.append(QRect(inside.left(), bandTop, inside.width(), lastRow - bandTop + 1));
            bandTop = -1;
        }
        if (bandTop < 0)
            bandTop = y;
        lastRow = y;
    }
    // Closes a band that no later row has ended; it stops at its last coloured row, not at the
    // area's bottom.
    if (bandTop >= 0)
        bands.append(QRect(inside.left(), bandTop, inside.width(), lastRow - bandTop + 1));
    return bands;
}
