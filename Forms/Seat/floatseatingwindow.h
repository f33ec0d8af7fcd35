#pragma once

#include <QPoint>
#include <QWidget>

class QCheckBox;
class QFrame;
class SeatingWidget;

// What the floating seat windows over a shared screen share: a dark frame with a tool
// strip (the expand switch, on at the start) above the seats, moved by dragging the strip.
// Least form: no record and settings buttons and no seat-manager registration yet.
class FloatSeatingWindow : public QWidget
{
    Q_OBJECT
public:
    SeatingWidget *seating() const { return m_seating; }
    QCheckBox *expandButton() const { return m_expand; }

protected:
    // Takes the seats (built, not yet laid out) as its own.
    FloatSeatingWindow(SeatingWidget *seating, int toolbarMinimumWidth, QWidget *parent);

    // The expand switch changed (the seats are already shown or hidden).
    virtual void onExpanded(bool shown) { Q_UNUSED(shown) }
    // The user moved the window.
    virtual void onMovedByUser() { }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onExpandToggled(bool on);

    QCheckBox *m_expand = nullptr;
    SeatingWidget *m_seating = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
