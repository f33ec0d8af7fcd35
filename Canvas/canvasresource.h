#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>

// Board cursor pixmaps, the image delete icon and the DPI-scaled sizes that the board
// items, the scene and the cursors share.  One per process, created on first use.
class CanvasResource
{
public:
    static CanvasResource *instance();

    // Renders an SVG resource at (width x f) x (height x f) pixels on a transparent image.
    QPixmap renderSvg(const QString &path, int width, int height) const;

    double dpiFactor() const { return m_factor; }

    QPixmap cursorPixmap() const { return m_cursor; }
    QPixmap eraserPixmap() const { return m_eraser; }
    QPixmap penPixmap() const { return m_pen; }
    QPixmap deleteIcon() const { return m_deleteIcon; }

    QCursor boardCursor() const;
    QCursor penCursor() const;
    QCursor eraserCursor() const;

    double anchorSize() const { return 10 * m_factor; }
    double deleteIconMargin() const { return 8 * m_factor; }
    double deleteIconSize() const { return 30 * m_factor; }
    double eraserHalfSize() const { return 5 * m_factor; }
    double defaultImageSize() const { return 300 * m_factor; }

private:
    CanvasResource();

    double m_factor = 1.0;
    QPixmap m_cursor;
    QPixmap m_eraser;
    QPixmap m_pen;
    QPixmap m_deleteIcon;
};
