/*
 * Loads the board's cursor pictures and delete icon once and keeps them for the whole process,
 * together with the DPI factor they were rendered at. The factor is read a single time, in the
 * constructor, so a later change of DPI reaches neither the pixmaps nor the sizes derived from it.
 */
#include "Canvas/canvasresource.h"

#include "Canvas/canvasroom.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <glog/logging.h>

CanvasResource *CanvasResource::instance()
{
    // Built on the first call; as QPixmap needs a running QGuiApplication, that call must come
    // after the application object exists.
    static CanvasResource resource;
    return &resource;
}

CanvasResource::CanvasResource()
    : m_factor(CanvasRoom::dpiFactor())
{
    if (m_factor <= 0.0) {
        // Read before the DPI factor was set up: sizes of 0 would make the anchors, the
        // eraser square and the cursors vanish.
        LOG(WARNING) << "canvas resource: dpi factor " << m_factor << " not set, using 1";
        m_factor = 1.0;
    }
    m_cursor = renderSvg(":/cursor/res/default/board/cursor/boardCursor.svg", 20, 20);
    m_eraser = renderSvg(":/cursor/res/default/board/cursor/boardEraser.svg", 20, 20);
    m_pen = renderSvg(":/cursor/res/default/board/cursor/boardPen.svg", 20, 20);
    m_deleteIcon = QPixmap(":/board/res/default/board/shape_image-del.png");
}

QPixmap CanvasResource::renderSvg(const QString &path, int width, int height) const
{
    // Fractions are cut off: 20 at a factor of 1.33 gives 26 pixels.
    const int pixelWidth = static_cast<int>(width * m_factor);
    const int pixelHeight = static_cast<int>(height * m_factor);
    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32);
    // In ARGB32 this value has a zero alpha byte, so the image starts fully transparent.
    image.fill(0x78);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        LOG(WARNING) << "canvas resource: cannot render " << path.toStdString();
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QCursor CanvasResource::boardCursor() const
{
    return QCursor(m_cursor, 0, 0);
}

QCursor CanvasResource::penCursor() const
{
    // The hot spot is the bottom left corner of the picture, scaled like the pixmap.
    return QCursor(m_pen, 0, static_cast<int>(20 * m_factor));
}

QCursor CanvasResource::eraserCursor() const
{
    return QCursor(m_eraser, static_cast<int>(5 * m_factor), static_cast<int>(20 * m_factor));
}
