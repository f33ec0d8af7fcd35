#pragma once

#include "roomcore/canvasprotocol.h"

#include <QPixmap>

// The record of an image this canvas placed: what travels to the others (id, URL, box),
// and beside it the picture itself, so that undo and a new page scale bring back the
// pixels and not a placeholder.  The picture never leaves this member: the record's text
// carries the URL only, and a record read from another member is a plain
// CanvasImageProtocol.
class CanvasImageRecord : public CanvasImageProtocol
{
public:
    CanvasImageRecord(int id, const QString &url, const QRectF &rect, const QPixmap &pixmap);

    QPixmap pixmap;
};
