#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

// Where the parts of a composed recording picture go.  The picture is 1920 x 1080: the
// source scaled to fit (aspect kept, centred) in the left 1440 columns, or in the whole
// picture in full-frame mode; the teacher's camera in a 400 x 300 tile at the top right.
namespace RecordLayout {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;
constexpr int kSourceAreaWidth = 1440;
constexpr int kTileX = 1480;
constexpr int kTileY = 0;
constexpr int kTileWidth = 400;
constexpr int kTileHeight = 300;

inline QColor background()
{
    return QColor(31, 28, 46);
}

inline QRect cameraTile()
{
    return QRect(kTileX, kTileY, kTileWidth, kTileHeight);
}

// The place of a source picture of that size; empty for an empty size.
QRect sourceRect(QSize source, bool fullFrame);
// The centred 4:3 part of a camera picture of that size; empty for an empty size.
QRect cameraCrop(QSize camera);

} // namespace RecordLayout
