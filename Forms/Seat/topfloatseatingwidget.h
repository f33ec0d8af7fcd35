#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class TopSeatingWidget;

// The seat row as a floating window over a shared screen, with a drag strip and an
// expand switch that shows or hides the row.
// Least form: no record and settings buttons and no seat-manager registration yet.
class TopFloatSeatingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TopFloatSeatingWidget(QWidget *parent = nullptr);

    TopSeatingWidget *seating() const { return m_seating; }
    QCheckBox *expandButton() const { return m_expand; }

signals:
    // The row was shown (true) or hidden (false) with the expand switch.
    void sigUpdateExpendState(bool show);
    // The user dragged the window.
    void sigMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onExpandToggled(bool on);

    QFrame *m_toolbar = nullptr;
    QCheckBox *m_expand = nullptr;
    TopSeatingWidget *m_seating = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
