#pragma once

#include <QImage>
#include <QRect>
#include <QVector>
#include <qwindowdefs.h>

#include <vector>

// Where the engine's own screen capture (RtcScreenCapture) reads the screen.  The platform
// layers keep no screen reader of their own: the program hands down the one its screen
// share already has (RtcEngineManager::setScreenSource).
class RtcScreenSource
{
public:
    virtual ~RtcScreenSource() = default;

    // The screens' geometries in global coordinates, the primary one first; empty where
    // nothing can be captured.
    virtual QVector<QRect> screens() const = 0;
    // A capture begins: false when this source cannot give pictures now.  end() follows
    // every begin() that returned true.
    virtual bool begin() = 0;
    virtual void end() = 0;
    // The picture of the region (global coordinates) with the windows left out (top-level
    // windows of any program); a null image when it cannot be read.
    virtual QImage grab(const QRect &region, const std::vector<WId> &excluded) = 0;
};
