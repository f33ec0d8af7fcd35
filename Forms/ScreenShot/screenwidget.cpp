/*
 * Takes one picture of all screens when constructed, shows it in a frameless window over the whole
 * desktop and lets the mouse cut a rectangle out of it. Mouse handlers change the selection
 * through setSelection, which orders the corners and refreshes the handles, and paintEvent draws
 * from that state. Selection points are local to the window; m_origin converts them to global
 * coordinates. A release commits the corners, and later resizing starts from the committed ones.
 * m_selecting stays true until a first non-empty rectangle is released, and resetSelection returns
 * to that state.
 */
#include "Forms/ScreenShot/screenwidget.h"

#include "Forms/ScreenShot/controlwidget.h"
#include "app/Global/windownames.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextStream>

#include <cstdio>

namespace {

// An alpha of 102 out of 255 darkens the picture by 40 percent.
const QColor kDim(0, 0, 0, 102);
const QColor kBlue(69, 134, 255);
constexpr int kHandle = 16;

// Points on the border do not count, so an empty rectangle contains nothing.
bool strictlyInside(const QRectF &rect, const QPoint &p)
{
    return rect.left() < p.x() && p.x() < rect.left() + rect.width() && rect.top() < p.y()
        && p.y() < rect.top() + rect.height();
}

void writeCancel()
{
    // Flushed at once: standard output into a pipe is block-buffered, and a reader would otherwise
    // get the word only when the buffer fills or the process ends.
    std::fputs("cancel\n", stdout);
    std::fflush(stdout);
}

} // namespace

ScreenWidget::ScreenWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // close() deletes the widget, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(WindowName::ScreenWidget);
    // Without tracking, moves arrive only while a button is held; the hint that follows the
    // pointer and the hover cursors need them all the time.
    setMouseTracking(true);
    // Must come first: it also sets m_desktopRect and m_origin, which the lines below use, and it
    // runs before this window is shown, so the window is not in its own picture.
    m_desktopPixmap = grabAllScreens();
    const int w = m_desktopRect.width();
    const int h = m_desktopRect.height();
    m_windowPath.moveTo(0, 0);
    m_windowPath.lineTo(w, 0);
    m_windowPath.lineTo(w, h);
    m_windowPath.lineTo(0, h);
    m_windowPath.closeSubpath();
    // resetSelection reaches updateHandles, which writes eight entries by index, so the vector
    // needs its size before that call.
    m_handleRects.resize(8);
    resetSelection();
    setGeometry(QRect(m_origin, m_desktopRect.size()));
}

QPixmap ScreenWidget::grabAllScreens()
{
    struct Shot
    {
        QPixmap picture;
        QPoint corner;
    };
    QVector<Shot> shots;
    QRect united;
    // Starting from 0 keeps the origin from ever being positive. With screens at x = -1920 and x =
    // 0 it becomes -1920, and their pictures are drawn at 0 and 1920.
    int minX = 0;
    int minY = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        shots.append({ screen->grabWindow(0), area.topLeft() });
        united = united.united(area);
        minX = qMin(minX, area.left());
        minY = qMin(minY, area.top());
    }
    m_origin = QPoint(minX, minY);
    // With no screen the size falls back to 1 x 1, so the pixmap is not null and can be painted
    // on.
    m_desktopRect = united.isEmpty() ? QRect(0, 0, 1, 1) : united;
    // The window spans from the origin to the far edge of every screen.
    m_desktopRect.setTopLeft(m_origin);
    QPixmap result(m_desktopRect.size());
    result.fill(Qt::black);
    QPainter painter(&result);
    // A second pass, because the origin is known only after all screens have been visited. Areas
    // no screen covers stay black.
    for (const Shot &shot : shots)
        painter.drawPixmap(shot.corner - m_origin, shot.picture);
    return result;
}

QRect ScreenWidget::selection() const
{
    // m_bottomRight lies one past the last pixel, while QRect's corner is inclusive. Corners (10,
    // 10) and (110, 60) give a rectangle of 100 x 50.
    return QRect(m_topLeft, m_bottomRight - QPoint(1, 1));
}

void ScreenWidget::resetSelection()
{
    m_finished = false;
    m_noSelectionYet = true;
    m_selecting = true;
    m_pressArea = Outside;
    // A cancelled selection is gone: neither a plain click nor Return brings it back.
    setSelection(QPoint(), QPoint());
    m_committedTopLeft = m_committedBottomRight = QPoint();
    if (m_controlBar)
        m_controlBar->hide();
    setCursor(Qt::ArrowCursor);
}

void ScreenWidget::setSelection(const QPoint &a, const QPoint &b)
{
    // Orders the corners, so a drag may go in any direction and a resize may cross the opposite
    // edge.
    m_topLeft = QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y()));
    m_bottomRight = QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()));
    updateHandles();
}

void ScreenWidget::updateHandles()
{
    const int x1 = m_topLeft.x();
    const int y1 = m_topLeft.y();
    const int x2 = m_bottomRight.x();
    const int y2 = m_bottomRight.y();
    const int mx = (x1 + x2) / 2;
    const int my = (y1 + y2) / 2;
    // The first four centres follow the order of Area, so hitTest can return their index as the
    // area. The last four (top, bottom, right, left) do not follow it.
    const QPoint centres[8] = { { x2, y1 }, { x1, y1 }, { x1, y2 }, { x2, y2 },
                                { mx, y1 }, { mx, y2 }, { x2, my }, { x1, my } };
    for (int i = 0; i < 8; ++i)
        m_handleRects[i]
            = QRectF(centres[i] - QPoint(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle));
    m_selectionRect = QRectF(x1, y1, x2 - x1, y2 - y1);
}

// Corners win over edges, and edges over the inside. For a selection from (100, 100) to (300,
// 200), the point (305, 95) is TopRight, (299, 150) RightEdge, (200, 99) TopEdge and (200, 101)
// Inside. The result also indexes the cursor table in mouseMoveEvent.
int ScreenWidget::hitTest(const QPoint &p) const
{
    for (int i = 0; i < 4; ++i) {
        if (strictlyInside(m_handleRects.at(i), p))
            return i;
    }
    const int x1 = m_topLeft.x();
    const int y1 = m_topLeft.y();
    const int x2 = m_bottomRight.x();
    const int y2 = m_bottomRight.y();
    const int x = p.x();
    const int y = p.y();
    if (x1 - 1 <= x && x <= x1 + 1 && y1 <= y && y < y2)
        return LeftEdge;
    if (x2 - 1 <= x && x <= x2 + 1 && y1 <= y && y < y2)
        return RightEdge;
    if (x1 <= x && x <= x2 && y1 - 1 <= y && y < y1 + 1)
        return TopEdge;
    if (x1 <= x && x <= x2 && y2 - 1 <= y && y < y2 + 1)
        return BottomEdge;
    if (strictlyInside(m_selectionRect, p))
        return Inside;
    return Outside;
}

void ScreenWidget::paintEvent(QPaintEvent *)
{
    setGeometry(QRect(m_origin, m_desktopRect.size()));
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_desktopPixmap);
    // finishShot sets the flag before it grabs the widget, so the result holds the bare picture
    // without dimming, frame or handles.
    if (m_finished)
        return;
    if (m_noSelectionYet) {
        painter.setPen(QPen(kBlue, 4));
        painter.setBrush(kDim);
        painter.drawRect(rect());
        QFont font(QStringLiteral("SourceHanSansCN-Regular"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(m_currentPoint + QPoint(10, 10), QSize(500, 42)),
                         Qt::AlignLeft | Qt::TextWordWrap,
                         tr("Drag the left mouse button to take a screenshot, right-click or "
                            "press ESC to exit the screenshot."));
        return;
    }
    // Cutting the selection out of the full path leaves it at its original brightness while the
    // rest is dimmed.
    QPainterPath outside = m_windowPath;
    QPainterPath inside;
    inside.addRect(m_selectionRect);
    painter.setPen(QPen(Qt::transparent, 1));
    painter.setBrush(kDim);
    painter.drawPath(outside.subtracted(inside));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(m_selectionRect);
    paintSizeLabel(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(136, 134, 156), 2));
    painter.setBrush(QColor(12, 10, 20));
    for (const QRectF &handle : qAsConst(m_handleRects))
        painter.drawEllipse(handle);
}

void ScreenWidget::paintSizeLabel(QPainter &painter)
{
    const QString text = tr("%1 * %2")
                             .arg(qAbs(m_bottomRight.x() - m_topLeft.x()))
                             .arg(qAbs(m_bottomRight.y() - m_topLeft.y()));
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const QSize textSize = painter.fontMetrics().size(Qt::TextSingleLine, text);
    const QSize box = textSize + QSize(10, 10);
    // The label sits above the top left corner, or inside the selection when there is no room
    // above.
    int y = m_topLeft.y() - box.height();
    if (y < 0)
        y = m_topLeft.y();
    const QRect boxRect(QPoint(m_topLeft.x(), y), box);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawRect(boxRect);
    painter.setPen(Qt::white);
    painter.drawText(boxRect, Qt::AlignCenter, text);
}

void ScreenWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_noSelectionYet = false;
    m_pressPoint = m_lastMovePoint = event->pos();
    // A new selection starts empty at the press and grows with the drag.
    if (m_selecting)
        setSelection(m_pressPoint, m_pressPoint);
    m_pressArea = hitTest(event->pos());
    // Set from press to release, so that a double click counts only when no such press is pending.
    if (!m_selecting && m_pressArea == Inside)
        m_pressInside = true;
}

void ScreenWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPoint = event->pos();
    const int w = m_desktopRect.width();
    const int h = m_desktopRect.height();
    if (event->buttons() & Qt::LeftButton) {
        if (m_selecting) {
            setSelection(m_pressPoint, m_currentPoint);
        } else {
            // Resizing adds the whole distance since the press to the committed corners, not to
            // the current ones. With a left edge at 100 and a right edge at 300, dragging the left
            // edge by 250 gives 350, and setSelection turns that into 300 to 350; dragging back
            // restores the original.
            const QPoint d = m_currentPoint - m_pressPoint;
            QPoint tl = m_committedTopLeft;
            QPoint br = m_committedBottomRight;
            switch (m_pressArea) {
            case TopRight:
                tl.ry() += d.y();
                br.rx() += d.x();
                break;
            case TopLeft:
                tl += d;
                break;
            case BottomLeft:
                tl.rx() += d.x();
                br.ry() += d.y();
                break;
            case BottomRight:
                br += d;
                break;
            case LeftEdge:
                tl.rx() += d.x();
                break;
            case RightEdge:
                br.rx() += d.x();
                break;
            case TopEdge:
                tl.ry() += d.y();
                break;
            case BottomEdge:
                br.ry() += d.y();
                break;
            case Inside: {
                // Moving works in steps from the last position and keeps the size. On a desktop
                // 1920 wide, a selection 200 wide pushed to x = 1800 stops at 1720. The last point
                // advances even then, so moving back takes effect at once.
                const QPoint step = m_currentPoint - m_lastMovePoint;
                const QSize size(m_bottomRight.x() - m_topLeft.x(),
                                 m_bottomRight.y() - m_topLeft.y());
                tl = m_topLeft + step;
                if (tl.x() <= 0)
                    tl.setX(0);
                if (tl.x() + size.width() >= w)
                    tl.setX(w - size.width());
                if (tl.y() <= 0)
                    tl.setY(0);
                if (tl.y() + size.height() >= h)
                    tl.setY(h - size.height());
                br = tl + QPoint(size.width(), size.height());
                m_lastMovePoint = m_currentPoint;
                break;
            }
            // A press outside the selection leaves it as it is.
            default:
                tl = m_topLeft;
                br = m_bottomRight;
                break;
            }
            setSelection(tl, br);
        }
    } else if (!m_noSelectionYet) {
        // Indexed by Area, so both orders have to change together.
        static const Qt::CursorShape shapes[10]
            = { Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeVerCursor,
                Qt::SizeAllCursor,   Qt::ArrowCursor };
        setCursor(shapes[hitTest(m_currentPoint)]);
    }
    placeControlBar();
    update();
}

void ScreenWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The right button steps back: it drops an existing selection first, and ends the tool only
    // when there is none.
    if (event->button() == Qt::RightButton) {
        if (m_noSelectionYet) {
            cancelShot();
            return;
        }
        resetSelection();
        update();
        return;
    }
    // A click without a drag, or a line with no width or height, is not a selection, and the hint
    // comes back.
    if (m_selecting && (m_bottomRight.x() == m_topLeft.x() || m_bottomRight.y() == m_topLeft.y())) {
        resetSelection();
        update();
        return;
    }
    m_committedTopLeft = m_topLeft;
    m_committedBottomRight = m_bottomRight;
    m_selecting = false;
    m_pressInside = false;
    if (!m_controlBar) {
        m_controlBar = new ControlWidget(this);
        m_controlBar->setAttribute(Qt::WA_TranslucentBackground);
        connect(m_controlBar, &ControlWidget::sigCancel, this, &ScreenWidget::cancelShot);
        connect(m_controlBar, &ControlWidget::sigFinish, this, &ScreenWidget::finishShot);
        // These flags make the bar a window of its own although it has a parent, so it is placed
        // in global coordinates. Changing flags hides a widget, hence show() comes later.
        m_controlBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    placeControlBar();
    m_controlBar->show();
    update();
}

void ScreenWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selecting && hitTest(event->pos()) == Inside && !m_pressInside)
        finishShot();
}

void ScreenWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit sigExit();
        close();
        return;
    }
    // Only a selection on show (with its bar) is finished.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_controlBar
        && !m_selecting)
        m_controlBar->finishBtn_slot();
}

// Right-aligned below the selection with a gap of 8, else above it, else at its top edge. On a
// desktop 1080 high with a bar of 32, a bottom at 1070 would need 1110, so a selection starting at
// 500 gets the bar at 460.
void ScreenWidget::placeControlBar()
{
    if (!m_controlBar)
        return;
    const int w = m_controlBar->width();
    const int h = m_controlBar->height();
    int x = m_bottomRight.x() - w;
    if (x < 0)
        x = 0;
    int y = m_bottomRight.y() + 8;
    if (y + h > m_desktopRect.height()) {
        y = m_topLeft.y() - 8 - h;
        if (y < 0)
            y = m_topLeft.y();
    }
    m_controlBarX = x + m_origin.x();
    m_controlBarY = y + m_origin.y();
    m_controlBar->setGeometry(m_controlBarX, m_controlBarY, w, h);
}

void ScreenWidget::finishShot()
{
    m_finished = true;
    // grab() paints synchronously through paintEvent, so m_finished has to be set by now.
    const QPixmap result
        = grab(QRect(m_topLeft.x(), m_topLeft.y(), m_bottomRight.x() - m_topLeft.x(),
                     m_bottomRight.y() - m_topLeft.y()));
    QApplication::clipboard()->setImage(result.toImage());
    emit sigSnapPixmap(result);
    emit sigExit();
    close();
}

void ScreenWidget::cancelShot()
{
    writeCancel();
    emit sigExit();
    close();
}
