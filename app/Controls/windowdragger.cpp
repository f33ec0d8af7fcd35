/*
 * Filters the window's mouse events so that the window follows the pointer. An accepted left press
 * stores the pointer's offset from the window's corner, later moves keep that offset, and a
 * release ends the drag.
 */
#include "app/Controls/windowdragger.h"

#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(QWidget *window, Grip grip)
    : QObject(window)
    , m_window(window)
    , m_grip(std::move(grip))
{
    window->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton || (m_grip && !m_grip(press->pos())))
            return false;
        m_dragging = true;
        // Pressed at (500, 300) with the window at (400, 280), the offset is (100, 20); moving to
        // (520, 310) puts the window at (420, 290).
        m_offset = press->globalPos() - m_window->pos();
        press->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // The button state is checked too, so a release that never arrived does not leave the
        // window stuck to the pointer.
        if (!m_dragging || !(move->buttons() & Qt::LeftButton))
            return false;
        m_window->move(move->globalPos() - m_offset);
        move->accept();
        emit moved();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}
