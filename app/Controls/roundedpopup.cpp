/*
 * Chooses between a translucent window and an opaque one cut to shape. In the second case
 * install() creates a helper object, owned by the window, that filters the events of the window,
 * the panel and the parts added by keepDisc(). Their moves, resizes and shows rebuild the window
 * mask in updateShape(), and the window's paint events first get an opaque fill.
 */
#include "app/Controls/roundedpopup.h"

#include <QColor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <QX11Info>

void RoundedPopup::install(QWidget *window, QWidget *panel, int radius, const QColor &colour)
{
    if (translucencyAvailable()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    // Turning translucency on also sets this attribute, and turning it off does not clear it.
    window->setAttribute(Qt::WA_NoSystemBackground, false);
    new RoundedPopup(window, panel, radius, colour);
}

void RoundedPopup::keepDisc(QWidget *window, QWidget *part, int radius)
{
    auto *popup = window->findChild<RoundedPopup *>(QString(), Qt::FindDirectChildrenOnly);
    // install() creates no helper for a translucent window, so none is found there.
    if (!popup)
        return;
    popup->m_discs.append({ part, radius });
    part->installEventFilter(popup);
    popup->updateShape();
}

bool RoundedPopup::translucencyAvailable()
{
    if (QX11Info::isPlatformX11())
        return QX11Info::isCompositingManagerRunning();
    return true;
}

RoundedPopup::RoundedPopup(QWidget *window, QWidget *panel, int radius, const QColor &colour)
    : QObject(window)
    , m_window(window)
    , m_panel(panel)
    , m_radius(radius)
    , m_colour(colour)
{
    window->installEventFilter(this);
    // The panel can move or change size while the window itself keeps its own.
    if (panel != window)
        panel->installEventFilter(this);
    updateShape();
}

bool RoundedPopup::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        updateShape();
        break;
    case QEvent::Paint:
        // The filter runs before the window's own paint handler, so the fill ends up underneath.
        if (watched == m_window && m_panel) {
            // The panel's own colour, opaque, under the panel: its rounded edge's outer
            // pixels, which the shape keeps but the panel only partly covers, and a
            // see-through panel background then look as they do over a dark window.
            QColor colour = m_colour.isValid()
                ? m_colour
                : m_panel->palette().color(m_panel->backgroundRole());
            colour.setAlpha(255);
            QPainter painter(m_window);
            painter.fillRect(m_window->rect(), colour);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RoundedPopup::updateShape()
{
    if (!m_panel)
        return;
    const QRect outline = m_panel == m_window
        ? m_window->rect()
        : QRect(m_panel->mapTo(m_window, QPoint(0, 0)), m_panel->size());
    QPainterPath path;
    path.addRoundedRect(outline, m_radius, m_radius);
    for (const Disc &disc : m_discs) {
        if (!disc.part)
            continue;
        // Floating point keeps half pixels: a 25-pixel part at 10 has its centre at 22.5.
        const QPointF centre
            = QRectF(disc.part->mapTo(m_window, QPoint(0, 0)), QSizeF(disc.part->size())).center();
        QPainterPath round;
        round.addEllipse(centre, disc.radius, disc.radius);
        // Joined into one outline, since under odd-even filling the overlap of two separate shapes
        // would become a hole.
        path = path.united(round);
    }
    m_window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}
