// The teacher's gestures on a seat tile: drag, double-click, hover, and moving and
// resizing an on-stage tile.
#include "Forms/Seat/userwidget.h"

#include "Forms/Seat/usercontrolwidget.h"
#include "Forms/Seat/userstatuswidget.h"
#include "Forms/Seat/uservideowidget.h"
#include "Forms/Seat/userwidgetlayout.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/device.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/usermanager.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTimer>

namespace {

// The corner handles are squares of this side, so their cursors appear where a press starts a
// corner resize.
constexpr int kEdgeBand = 20;

bool isTeacherClient()
{
    return UserManager::isTeacherRole();
}

} // namespace

void UserWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_removed)
        return;
    if (!isTeacherClient()) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!m_onStage) {
        QWidget::mousePressEvent(event);
        if (!m_onStage)
            emit sigStartDrag(this, event->pos());
        return;
    }
    const QPoint pos = event->pos();
    const int column = pos.x() < kEdgeBand ? 1 : (pos.x() > width() - kEdgeBand ? 3 : 2);
    const int row = pos.y() < kEdgeBand ? 10 : (pos.y() > height() - kEdgeBand ? 30 : 20);
    // The row gives the tens and the column the units: 11, 13, 31 and 33 are the corners, 22 the
    // middle. On a tile of 400 x 300 a press at (395, 5) gives 10 + 3 = 13, the top right corner.
    m_resizeCorner = row + column;
    if (event->button() == Qt::LeftButton) {
        if (m_resizeCorner == 22)
            emit sigStartDrag(this, pos);
        else
            m_resizing = true;
    }
    // Moves are reckoned from this geometry and point. The point is global because the tile's own
    // coordinates shift while its top or left edge is dragged.
    m_pressGeometry = geometry();
    m_pressGlobalPos = event->globalPos();
    QWidget::mousePressEvent(event);
}

void UserWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_removed)
        return;
    if (isTeacherClient() && m_onStage && m_resizing) {
        // Measured from the press, not from the last move, so rounding does not build up during a
        // long drag.
        const QPoint d = QCursor::pos() - m_pressGlobalPos;
        int ax = qAbs(d.x());
        int ay = qAbs(d.y());
        // Cuts the longer side to make the offset 4:3: a move of (100, 30) becomes (40, 30), one
        // of (80, 90) becomes (80, 60).
        if (3 * ax > 4 * ay)
            ax = 4 * ay / 3;
        else
            ay = 3 * ax / 4;
        QPoint o(d.x() < 0 ? -ax : ax, d.y() < 0 ? -ay : ay);
        const bool backslash = (d.x() >= 0) == (d.y() >= 0);
        QRect r = m_pressGeometry;
        // A corner follows the pointer along its own diagonal; a drag along the other diagonal is
        // turned into a shrink. For corner 33 a move of (40, -30) becomes (-40, -30). The codes of
        // plain edges, such as 12, keep the geometry of the press.
        switch (m_resizeCorner) {
        case 11:
            if (!backslash)
                o = QPoint(ax, ay);
            r.setTopLeft(r.topLeft() + o);
            break;
        case 13:
            if (backslash)
                o = QPoint(-ax, ay);
            r.setTopRight(r.topRight() + o);
            break;
        case 31:
            if (backslash)
                o = QPoint(ax, -ay);
            r.setBottomLeft(r.bottomLeft() + o);
            break;
        case 33:
            if (!backslash)
                o = QPoint(-ax, -ay);
            r.setBottomRight(r.bottomRight() + o);
            break;
        default:
            break;
        }
        setGeometry(r);
        setRoundedMask(this);
    }
    QWidget::mouseMoveEvent(event);
}

void UserWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_removed)
        return;
    if (!isTeacherClient()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Moves change only the tile itself; the resulting geometry is announced once, here, before
    // the flag is cleared.
    if (m_onStage && m_resizing)
        emit sigVideoZoom(m_userId, geometry());
    m_resizing = false;
}

void UserWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_removed)
        return;
    if (!isTeacherClient() || m_videoHidden) {
        // Qt's default handler calls mousePressEvent(), so in this case the second click acts as
        // one more press.
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (m_onStage)
        emit sigDownStage(m_userId);
    else
        emit sigAutoUpStage(m_userId);
}

void UserWidget::enterEvent(QEvent *event)
{
    m_hovered = true;
    if (!m_videoHidden && isTeacherClient()) {
        // Read again at each hover, so that the buttons start from the present device state.
        const Device device = MemberManagerBase::current()->getDevice(m_userId);
        m_control->setMicState(RoomStatusManager::instance()->isTutorStudent(m_userId)
                                   ? device.privateMicrophone
                                   : device.microphone);
        m_control->setCameraState(device.camera);
        // Not for a pointer that has already left again.
        QTimer::singleShot(100, this, [this] {
            if (m_hovered)
                showControls();
        });
    }
    QWidget::enterEvent(event);
}

// The controls go 100 ms after the pointer has left, unless it has come back by then: a
// pointer that crosses the tile's edge and returns keeps the buttons under it.
void UserWidget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // With the tile as the timer's context, the call is dropped if the tile is destroyed first.
    QTimer::singleShot(100, this, [this] {
        if (!m_hovered)
            hideControls();
    });
    QWidget::leaveEvent(event);
}

void UserWidget::resizeEvent(QResizeEvent *event)
{
    // The factor is 0 until DpiUtil::init() has run, and it is a divisor below.
    const double factor = DpiUtil::factor() > 0 ? DpiUtil::factor() : 1.0;
    // The status strip is 150 x 26 on a tile 200 wide and grows with it up to three times that: at
    // factor 1, a width of 400 gives 300 x 52, and from 600 on it stays 450 x 78.
    const double k = qMin(3.0, width() / 200.0);
    m_status->setScaledFixedSize(int(k * 150 / factor), int(k * 26 / factor));
    QWidget::resizeEvent(event);
}

void UserWidget::createResizeHandles()
{
    if (m_handlesCreated)
        return;
    m_handlesCreated = true;
    const struct
    {
        Qt::Alignment alignment;
        Qt::CursorShape cursor;
    } corners[] = { { Qt::AlignTop | Qt::AlignLeft, Qt::SizeFDiagCursor },
                    { Qt::AlignTop | Qt::AlignRight, Qt::SizeBDiagCursor },
                    { Qt::AlignBottom | Qt::AlignLeft, Qt::SizeBDiagCursor },
                    { Qt::AlignBottom | Qt::AlignRight, Qt::SizeFDiagCursor } };
    for (const auto &corner : corners) {
        auto *handle = new QWidget(this);
        // A plain QWidget has no size hint of its own; the fixed size is what the layout gets as
        // the hint.
        handle->setFixedSize(kEdgeBand, kEdgeBand);
        handle->setCursor(corner.cursor);
        // A plain widget ignores presses: they reach the tile.
        m_layout->addLayer(handle, corner.alignment, false, 0, 0);
        // A child created after its parent is shown stays hidden until it is shown itself.
        handle->show();
    }
}
