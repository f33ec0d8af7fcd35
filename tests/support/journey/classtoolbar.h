#pragma once

#include "screendriver.h"

#include <QRect>
#include <QSize>
#include <QString>

class Journey;

// The classroom's tool bar at the bottom of the board: a button found by its picture, as
// the tool bar draws it over its dark face in the lower half of the window.
namespace ClassToolBar {

// The button drawn from the picture (a resource path) at the size given, in the window's
// own coordinates; the capture is kept as "teacher, tool bar".  Null when the window shows
// none within timeoutMs.
QRect findButton(Journey &journey, const TopWindow &classroom, const QString &picture,
                 const QSize &drawn = QSize(34, 34), int timeoutMs = 30000);

} // namespace ClassToolBar
