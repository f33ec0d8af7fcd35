// The teacher's screen-share overlay as the tests find it: its parts by type and object
// name, and whether it shares as the teacher sees it.
#pragma once

#include "Canvas/canvasview.h"
#include "Forms/ScreenShare/capturedimage.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/screentopbar.h"
#include "Forms/Seat/floatseatingwindow.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace ShareOverlay {

inline ScreenTopBar *topBar(const ScreenLayer *layer)
{
    return layer ? layer->findChild<ScreenTopBar *>() : nullptr;
}

// The drawing canvas in its green frame.
inline CanvasView *canvas(const ScreenLayer *layer)
{
    return layer ? layer->findChild<CanvasView *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The dark mask shown while the source is chosen.
inline QWidget *mask(const ScreenLayer *layer)
{
    return layer ? layer->findChild<QWidget *>(QStringLiteral("screenlayer_mask")) : nullptr;
}

// The floating seat row or column.
inline FloatSeatingWindow *seats(const ScreenLayer *layer)
{
    return layer ? layer->findChild<FloatSeatingWindow *>() : nullptr;
}

// The overlay's chat button: a window of its own, without a parent (the classroom's one
// lives in the classroom window).
inline QWidget *chatEntry()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("ChatEntry") && !window->parentWidget())
            return window;
    }
    return nullptr;
}

// The capturer's current picture as an image of its own (null when there is none).
inline QImage captureImage(ScreenLayer *layer)
{
    return layer ? capturedImage(layer->captureFrame()) : QImage();
}

// Sharing: the share bar shows its tools and the dark mask is gone.
inline bool isSharing(const ScreenLayer *layer)
{
    const ScreenTopBar *bar = topBar(layer);
    const QWidget *tools = bar ? bar->findChild<QWidget *>(QStringLiteral("ToolBar")) : nullptr;
    const QWidget *shade = mask(layer);
    return tools && tools->isVisible() && shade && shade->isHidden();
}

} // namespace ShareOverlay
