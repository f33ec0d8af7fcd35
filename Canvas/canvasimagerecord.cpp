/*
 * Passes id, URL and box to the base and keeps the pixmap here.
 */
#include "Canvas/canvasimagerecord.h"

CanvasImageRecord::CanvasImageRecord(int id, const QString &url, const QRectF &rect,
                                     const QPixmap &pixmap)
    : CanvasImageProtocol(id, url, rect)
    , pixmap(pixmap)
{ }
