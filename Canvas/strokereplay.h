#pragma once

#include "roomcore/canvasprotocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class CanvasScene;
class QGraphicsScene;

// Pen points that another member draws, handed to one page as they arrive.  Points that
// come faster than a frame wait for the next frame and are drawn together: a stroke whose
// first and last point are among them is made whole at once (its path built once, nothing
// drawn live), and only the points of a stroke still in progress go over the live layer
// one by one, so the page is updated once a frame however many points came.  A point that
// comes after at least a frame of quiet is drawn at once.
//
// The page ends up as if every record had been replayed alone, point by point: a stroke
// takes its record's colour when its first point has a width of 1, 2, 4 or 8 (that width,
// page units), else the member's own pen; a stroke in progress gives way to the next one
// that begins; the member's own pen stays as it was.
class StrokeReplay : public QObject
{
public:
    static constexpr int FrameMs = 16;

    // Points are drawn in the author's role on the page; the page is not owned and may go
    // away first (what waits is then dropped).
    StrokeReplay(CanvasScene *scene, int role, QObject *parent = nullptr);

    // Received pen records, in the order they came (their points carry their begin, move
    // or end state).
    void add(const std::vector<CanvasProtocolPtr> &records);
    // Draws what waits now; anything else the page is told after a point must come after
    // the point, so the owner calls this before handing the page anything else.
    void flush();
    // Forgets what waits (the page it was for is gone or emptied).
    void drop();

private:
    CanvasScene *scene() const;

    QPointer<QGraphicsScene> m_scene;
    int m_role = 0;
    std::vector<CanvasProtocolPtr> m_waiting;
    QTimer m_frame;
    QElapsedTimer m_sinceDrawn;
};
