#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <qwindowdefs.h>

#include <functional>

class QPainter;
class QWidget;

// Without a compositing manager the clear pixels of a translucent window show black
// (RoundedPopup): the share overlay, as large as what it shares, would hide it.  The
// cutout keeps of the overlay only what its canvas draws, the green frame and the marks,
// so that the shared programs show, live, around them.  While the canvas takes the mouse
// for drawing the overlay must be whole, the window system handing the pointer only to
// the visible part of a window: the overlay then shows under the canvas a still picture
// of what lies beneath it, taken as drawing begins, and the teacher draws on that.  The
// screen capture meanwhile draws the overlay from its canvas (SelfDrawnWindows): the
// shared picture keeps the live programs under the marks.
class OverlayCutout : public QObject
{
    Q_OBJECT

public:
    // What lies beneath the overlay now (its picture is taken while the overlay is cut to
    // its frame and marks), at the overlay's size; a null image when it cannot be had.
    using Beneath = std::function<QImage()>;

    // With a compositing manager nothing is done and null is returned.  Before the overlay
    // is shown; the canvas is a child of the overlay, its frame frameWidth pixels wide
    // along the overlay's edges.
    static OverlayCutout *install(QWidget *overlay, QWidget *canvas, int frameWidth,
                                  Beneath beneath);
    ~OverlayCutout() override;

    // Whether the canvas takes the mouse for drawing.
    void setDrawing(bool drawing);

public slots:
    // The canvas's drawing changed.
    void onCanvasChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OverlayCutout(QWidget *overlay, QWidget *canvas, int frameWidth, Beneath beneath);

    // What the canvas draws, in the overlay's coordinates: its frame and its marks.
    QRegion drawnRegion() const;
    // After the event loop has run once: changes come in bursts.
    void scheduleCut();
    // To the frame and the marks while not drawing.
    void cut();
    // The overlay moved while drawing: cut, so that what lies beneath shows again, and
    // take a new still picture once the window system has shown it.
    void retakeStill();
    // Whole, over a still picture of what lies beneath.
    void takeStill();
    // Whether the screen capture draws the overlay from its canvas.
    void setCapturedFromCanvas(bool on);
    // The frame and the marks, as the overlay's window shows them, in device pixels.
    void paintCanvas(QPainter *painter) const;

    QWidget *m_overlay = nullptr;
    QPointer<QWidget> m_canvas;
    int m_frameWidth = 0;
    Beneath m_beneath;
    QImage m_still;
    bool m_drawing = false;
    bool m_cutPending = false;
    bool m_stillPending = false;
    // The overlay's window while the capture draws it from the canvas.
    WId m_capturedWindow = 0;
};
