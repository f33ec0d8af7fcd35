/*
 * Switches the overlay between two shapes through its window mask. While not drawing, cut() limits
 * it to the region that drawnRegion() reads off the canvas; while drawing, takeStill() lifts the
 * mask and the event filter paints a still under the canvas. Zero timers with pending flags merge
 * bursts of changes into one update. The capture's paint callback is registered when a still is
 * taken and withdrawn when drawing ends or this object goes.
 */
#include "Forms/ScreenShare/overlaycutout.h"

#include "Forms/ScreenShare/selfdrawnwindows.h"
#include "app/Controls/roundedpopup.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

OverlayCutout *OverlayCutout::install(QWidget *overlay, QWidget *canvas, int frameWidth,
                                      Beneath beneath)
{
    if (RoundedPopup::translucencyAvailable())
        return nullptr;
    // A child of the overlay, which deletes it; the caller keeps no ownership.
    return new OverlayCutout(overlay, canvas, frameWidth, std::move(beneath));
}

OverlayCutout::OverlayCutout(QWidget *overlay, QWidget *canvas, int frameWidth, Beneath beneath)
    : QObject(overlay)
    , m_overlay(overlay)
    , m_canvas(canvas)
    , m_frameWidth(frameWidth)
    , m_beneath(std::move(beneath))
{
    overlay->installEventFilter(this);
    if (canvas)
        canvas->installEventFilter(this);
    // Cut before it is first shown: no black screen, not even for a moment.
    cut();
}

OverlayCutout::~OverlayCutout()
{
    // The registered callback holds this pointer, so it must go before the object does.
    setCapturedFromCanvas(false);
}

void OverlayCutout::setDrawing(bool drawing)
{
    if (drawing == m_drawing)
        return;
    m_drawing = drawing;
    if (drawing) {
        // The overlay is cut to its frame and marks now: what lies beneath shows.
        takeStill();
    } else {
        setCapturedFromCanvas(false);
        m_still = QImage();
        cut();
        m_overlay->update();
    }
}

void OverlayCutout::onCanvasChanged()
{
    // While drawing the overlay is whole, so new marks need no new mask.
    if (!m_drawing)
        scheduleCut();
}

bool OverlayCutout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (m_drawing)
            retakeStill();
        else
            scheduleCut();
        break;
    case QEvent::Show:
        if (!m_drawing)
            scheduleCut();
        break;
    case QEvent::Paint:
        // The filter runs before the overlay's own paint handler and lets the event pass, so
        // normal painting follows on top.
        if (watched == m_overlay && m_drawing && !m_still.isNull()) {
            // Under the canvas, which the overlay's children paint over it.
            QPainter painter(m_overlay);
            painter.drawImage(0, 0, m_still);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QRegion OverlayCutout::drawnRegion() const
{
    const QRect all = m_overlay->rect();
    // The frame along the edges, also before the canvas has its place.
    QRegion region = QRegion(all)
        - QRegion(all.adjusted(m_frameWidth, m_frameWidth, -m_frameWidth, -m_frameWidth));
    if (m_canvas && !m_canvas->size().isEmpty()) {
        QImage drawn(m_canvas->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        m_canvas->render(&drawn, QPoint(), QRegion(),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Pixels at least half opaque; the fainter edges of a line would show dark.
        QRegion marks(QBitmap::fromImage(drawn.createAlphaMask()));
        marks.translate(m_canvas->pos());
        region |= marks;
    }
    return region;
}

void OverlayCutout::scheduleCut()
{
    // Ten changes before the event loop runs again lead to one cut().
    if (m_cutPending)
        return;
    m_cutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_cutPending = false;
        cut();
    });
}

void OverlayCutout::cut()
{
    // Drawing may have begun since this was queued; a mask now would take the mouse away from the
    // canvas.
    if (!m_drawing)
        m_overlay->setMask(drawnRegion());
}

void OverlayCutout::retakeStill()
{
    if (m_stillPending)
        return;
    m_stillPending = true;
    // The old still shows the old place; while it is null the event filter paints nothing.
    m_still = QImage();
    m_overlay->setMask(drawnRegion());
    QTimer::singleShot(0, this, [this] {
        m_stillPending = false;
        takeStill();
    });
}

void OverlayCutout::takeStill()
{
    // Drawing may have ended while the timer was pending.
    if (!m_drawing)
        return;
    // Taken before clearMask(): once the overlay is whole, a grab of the screen would show the
    // overlay itself.
    m_still = m_beneath();
    // The still is the teacher's alone; what is shared goes on moving under his marks.
    setCapturedFromCanvas(true);
    m_overlay->clearMask();
    m_overlay->update();
}

void OverlayCutout::setCapturedFromCanvas(bool on)
{
    // internalWinId() creates no window; it gives 0 before there is one, and then nothing is
    // registered.
    const WId window = on ? m_overlay->internalWinId() : 0;
    if (window == m_capturedWindow)
        return;
    // The overlay's native window may have been replaced, so the old registration goes first.
    if (m_capturedWindow)
        SelfDrawnWindows::remove(m_capturedWindow);
    m_capturedWindow = window;
    if (window)
        SelfDrawnWindows::set(window, [this](QPainter *painter) { paintCanvas(painter); });
}

void OverlayCutout::paintCanvas(QPainter *painter) const
{
    if (!m_canvas)
        return;
    // The painter counts device pixels: at a ratio of 1.5, canvas point 100 lands on pixel 150.
    const qreal ratio = m_overlay->devicePixelRatioF();
    painter->scale(ratio, ratio);
    m_canvas->render(painter, m_canvas->pos(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
}
