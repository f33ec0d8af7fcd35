#pragma once

// The classroom window's order, for tests that build its parts themselves (the main panel,
// the board, a slide page): the window builds its board hidden, shows itself and is laid
// out, and only then marks its layout ready (ClassRoomWidget::showClassroom), upon which
// the canvases laid out so far take their size.

#include "Canvas/canvasconfig.h"

#include <QTest>
#include <QWidget>

namespace ClassroomLayout {

// A classroom window is being built: its layout is not ready.
inline void building()
{
    CanvasConfig::instance()->setLayoutReady(false);
}

// The window shows itself, is laid out, and marks its layout ready; false when it was
// never exposed.
inline bool show(QWidget *window)
{
    window->show();
    const bool exposed = QTest::qWaitForWindowExposed(window);
    CanvasConfig::instance()->setLayoutReady(true);
    return exposed;
}

} // namespace ClassroomLayout
