#pragma once

// Drawing on the share canvas as a real mouse does, through the window under it.

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ShareCanvasTest {

// A stroke from (60, 60) to (180, 132) of the widget's coordinates.
inline void drawStroke(QWidget *surface, const QPoint &origin = QPoint(60, 60))
{
    QWindow *window = surface->window()->windowHandle();
    const auto at = [&](const QPoint &p) {
        return window->mapFromGlobal(surface->mapToGlobal(p));
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(origin));
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(window, at(origin + QPoint(20 * i, 12 * i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(origin + QPoint(120, 72)));
}

} // namespace ShareCanvasTest
