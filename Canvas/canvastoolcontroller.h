#pragma once

#include <QPointF>

#include <functional>

class CanvasScene;

// The local member's pointer and keyboard under the scene's tool: which shape a press
// starts, what a move draws or erases, what a release finishes or sends.  It takes scene
// points and buttons; the scene's event handlers only hand them over, with the graphics
// scene's own handling of the event (selection, moving items, the items' own handlers)
// for when the event is not the tool's.
class CanvasToolController
{
public:
    struct PassOn
    {
        std::function<void()> press;
        std::function<void()> move;
        std::function<void()> release;
    };

    explicit CanvasToolController(CanvasScene *scene)
        : m_scene(scene)
    { }

    void press(const QPointF &point, Qt::MouseButton button, const PassOn &passOn);
    void move(const QPointF &point, Qt::MouseButtons buttons, const PassOn &passOn);
    void release(const QPointF &point, Qt::MouseButton button, const PassOn &passOn);
    // Opens the text editing of a double click; false when the double click is dropped.
    bool doubleClick();
    // The Delete key: erases the selected items, unless it is meant for a text being
    // edited.
    void deleteKey();

    // Scene position of the last press or move that drew.
    QPointF lastPoint() const { return m_lastPoint; }

private:
    CanvasScene *m_scene;
    QPointF m_lastPoint;
    bool m_pressed = false;
};
