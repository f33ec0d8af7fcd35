/*
 * Lays seat tiles out in a scroll area, as a column or a row, and handles the drags between seats
 * and board. The tile box is built on first need: place and tileParent call initUi, and buildRow
 * returns at once when the area exists. A tile's start signal runs a blocking drag, and its
 * removal signal takes it out of the box. The rotation button is made for the teacher role alone,
 * so methods reached by other ways than its click test it for null. Its visibility is worked out
 * afresh on enter, leave and membership changes.
 */
#include "Forms/Seat/seatingwidget.h"

#include "Forms/Seat/stagedragpayload.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/globalconstants.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/device.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>

#include <cmath>

namespace {

// After a click the rotation button waits this long before it may be clicked again.
constexpr int kPollingWaitMs = 5000;
// Dynamic property on the rotation button that holds the waiting state; refreshPollingButton
// derives the enabled state from it.
const char kWaitProperty[] = "wait";
// Between two tiles, in 96-dpi pixels.
constexpr int kTileGap = 8;

double dpiFactor()
{
    // A zero or negative factor would collapse every size computed from it, so it falls back to 1.
    const double factor = DpiUtil::factor();
    return factor > 0 ? factor : 1.0;
}

int ceilScaled(int px)
{
    // Rounds up, so a scaled tile is not cut by a fraction: at a factor of 1.25, 150 gives 187.5
    // and becomes 188, while a plain int cast would give 187.
    return int(std::ceil(px * dpiFactor()));
}

QString pollingButtonStyle(const QString &stem)
{
    // Filled in two steps: the stem and the state give one image path, such as
    // ic_showmore_hover.png, and the three paths then go into the sheet.
    const QString image = QStringLiteral(":/seat/res/default/seat/%1_%2.png");
    return QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                          "QPushButton:hover{border-image:url(%2);}"
                          "QPushButton:disabled{border-image:url(%3);}")
        .arg(image.arg(stem, QStringLiteral("normal")), image.arg(stem, QStringLiteral("hover")),
             image.arg(stem, QStringLiteral("disabled")));
}

} // namespace

SeatingWidget::SeatingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("users"));
    // Without this Qt delivers neither dragEnterEvent nor dropEvent to the widget.
    setAcceptDrops(true);
}

void SeatingWidget::initUi()
{
    buildRow(Shape::Column);
}

void SeatingWidget::buildRow(Shape shape)
{
    // Makes repeated calls harmless; place and tileParent rely on that, as they ask for the row
    // each time.
    if (m_videoArea)
        return;
    const bool column = shape == Shape::Column;
    const double f = dpiFactor();
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("video_area_contents"));
    if (column) {
        // The column fixes its width and leaves the height free, the row does the opposite.
        // sizeHint recognises the fixed direction by its equal minimum and maximum.
        setFixedWidth(ceilScaled(220));
        inner->setMinimumSize(int(220 * f), int(150 * f));
        inner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setFixedHeight(ceilScaled(148));
        inner->setMinimumSize(int(164 * f), int(148 * f));
        inner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    m_tileBox = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, inner);
    // The scroll area does not resize its content by itself, so the layout sets the inner widget's
    // limits, and the content grows as tiles come in.
    m_tileBox->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_tileBox->setContentsMargins(0, 0, 0, 0);
    // Tiles stand a little apart, whatever the platform style's spacing.
    m_tileBox->setSpacing(int(kTileGap * f));

    m_videoArea = new QScrollArea;
    m_videoArea->setObjectName(QStringLiteral("video_area"));
    m_videoArea->setFrameShape(QFrame::NoFrame);
    m_videoArea->setWidget(inner);
    // Scrolling is possible along the line of tiles; the bar across it stays off.
    m_videoArea->setVerticalScrollBarPolicy(column ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
    m_videoArea->setHorizontalScrollBarPolicy(column ? Qt::ScrollBarAlwaysOff
                                                     : Qt::ScrollBarAsNeeded);
    m_videoArea->setSizePolicy(column ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                               column ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // By name: a sheet without a selector would reach the tiles' own buttons too.
    m_videoArea->setStyleSheet(
        QStringLiteral("#video_area, #qt_scrollarea_viewport, #video_area_contents"
                       "{background-color:transparent;}"));

    // A widget holds one layout at a time, and a second would not be installed while the old one
    // is there.
    delete layout();
    auto *own = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    own->setContentsMargins(0, 0, 0, 0);
    own->setSpacing(0);
    own->addWidget(m_videoArea);

    // Everything below belongs to the rotation button; for other roles m_pollingButton stays null.
    if (!UserManager::isTeacherRole())
        return;
    m_pollingButton = new QPushButton(this);
    m_pollingButton->setObjectName(QStringLiteral("btn_video_polling"));
    m_pollingButton->setCursor(Qt::PointingHandCursor);
    if (column) {
        m_pollingButton->setFixedSize(int(74 * f), int(33 * f));
        m_pollingButton->setStyleSheet(pollingButtonStyle(QStringLiteral("ic_showmore")));
    } else {
        m_pollingButton->setFixedSize(int(33 * f), int(74 * f));
        m_pollingButton->setStyleSheet(pollingButtonStyle(QStringLiteral("ic_showmore_top")));
    }
    // The button is not in the layout but floats over the scroll area, so the stacking order has
    // to keep it on top.
    m_videoArea->stackUnder(m_pollingButton);
    m_pollingButton->hide();
    connect(m_pollingButton, &QPushButton::clicked, this, &SeatingWidget::onPollingClicked);
    MemberManagerBase *members = MemberManagerBase::current();
    connect(members, &MemberManagerBase::memberAdd, this, &SeatingWidget::refreshPollingButton);
    connect(members, &MemberManagerBase::memberRemove, this, &SeatingWidget::refreshPollingButton);
}

QSize SeatingWidget::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // Equal limits mean a fixed direction, and that size wins over the layout's hint. At factor 1
    // a row reports a height of 148, whatever its tiles would prefer.
    if (minimumWidth() == maximumWidth())
        hint.setWidth(minimumWidth());
    if (minimumHeight() == maximumHeight())
        hint.setHeight(minimumHeight());
    return hint;
}

void SeatingWidget::insertUser(UserWidget *tile)
{
    place(tile, 0);
}

void SeatingWidget::addUser(UserWidget *tile)
{
    if (!tile)
        return;
    // Minus one stands for the end of the row; place translates it.
    int index = -1;
    if (tile->userId() == UserManager::instance()->userId()) {
        // The own tile sits right after the teacher's, or first.
        const QList<UserWidget *> list = tiles();
        // Kind 1 in front means there is no teacher tile to follow, so the own tile takes index 0.
        // Any other kind in front gives 1. An empty row also gives 1, which place cuts down to the
        // count of 0.
        index = list.isEmpty() || list.first()->seatKind() != 1 ? 1 : 0;
    }
    // Connected ahead of the removal handler in place, so a running drag of this tile is cancelled
    // before the tile leaves the box.
    connect(tile, &UserWidget::sigUserRemove, this, &SeatingWidget::cancelDrag);
    place(tile, index);
}

void SeatingWidget::place(UserWidget *tile, int index)
{
    if (!tile)
        return;
    // A tile may arrive before anyone has built the row; m_tileBox is null until then.
    initUi();
    const int count = m_tileBox->count();
    // Negative or too large indexes mean the end, so a caller need not know how many tiles there
    // are.
    if (index < 0 || index > count)
        index = count;
    tile->setFixedSize(ceilScaled(seatWidth()), ceilScaled(seatHeight()));
    m_tileBox->insertWidget(index, tile);
    tile->show();
    setRoundedMask(tile);
    connect(tile, &UserWidget::sigStartDrag, this,
            [this](UserWidget *dragged, const QPoint &) { startDrag(dragged); });
    connect(tile, &UserWidget::sigUserRemove, this, [this, tile] {
        // Removing a widget from a layout neither deletes nor hides it. Without the hide, the tile
        // would stay painted at its old place until its owner deletes it.
        m_tileBox->removeWidget(tile);
        tile->hide();
    });
}

QWidget *SeatingWidget::tileParent()
{
    initUi();
    return m_tileBox->parentWidget();
}

QList<UserWidget *> SeatingWidget::tiles() const
{
    QList<UserWidget *> list;
    if (!m_tileBox)
        return list;
    for (int i = 0; i < m_tileBox->count(); ++i) {
        // Items without a widget, or with one of another class, give null here and are left out.
        if (auto *tile = qobject_cast<UserWidget *>(m_tileBox->itemAt(i)->widget()))
            list << tile;
    }
    return list;
}

QString SeatingWidget::firstPollableUserId() const
{
    if (!m_tileBox)
        return QString();
    // Starts at 1, so the first tile is passed over whatever its kind. With tiles T, A on stage, B
    // with microphone 1 and C with microphone 0, all of A to C of kind 1, the answer is C.
    for (int i = 1; i < m_tileBox->count(); ++i) {
        auto *tile = qobject_cast<UserWidget *>(m_tileBox->itemAt(i)->widget());
        if (!tile || tile->seatKind() != 1 || tile->isOnStage())
            continue;
        if (MemberManagerBase::current()->getDevice(tile->userId()).microphone != 1)
            return tile->userId();
    }
    return QString();
}

void SeatingWidget::startDrag(UserWidget *tile)
{
    // The m_drag test matters because exec below keeps handling events, so a second start signal
    // can arrive while a drag is running.
    if (!UserManager::isTeacherRole() || !tile || tile->isOnStage() || m_drag)
        return;
    // Kept as a copy for cancelDrag, which compares it with the id of a removed user while the
    // drag is running.
    m_dragUserId = tile->userId();
    auto *mime = new QMimeData;
    mime->setData(dragToBoardMimeType, m_dragUserId.toUtf8());
    emit sigDragToBoard(true);
    m_drag = new QDrag(this);
    m_drag->setMimeData(mime);
    m_drag->setPixmap(QPixmap::fromImage(tile->grab().toImage()));
    m_drag->setHotSpot(QPoint(0, 0));
    // Blocks until the drop or a cancel. The tile may be removed meanwhile, so it is not touched
    // after this line.
    m_drag->exec(Qt::TargetMoveAction);
    emit sigDragToBoard(false);
    // Qt deletes the drag object itself once the drag is over, so the pointer is cleared and not
    // deleted.
    m_drag = nullptr;
    m_dragUserId.clear();
}

void SeatingWidget::cancelDrag(const QString &userId)
{
    // Ends the drag when the removed user is the one being dragged; removing another leaves it
    // running. exec then returns, and startDrag does the clearing up.
    if (m_drag && !userId.isEmpty() && userId == m_dragUserId)
        QDrag::cancel();
}

void SeatingWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(dragToSeatOrBoardMimeType))
        event->accept();
    else
        event->ignore();
}

void SeatingWidget::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(dragToSeatOrBoardMimeType)) {
        const StageDragPayload payload
            = StageDragPayload::parse(mime->data(dragToSeatOrBoardMimeType));
        qInfo().noquote() << "dropEvent userId:" << payload.userId;
        qInfo().noquote() << "dropEvent formats:" << mime->formats().join(QLatin1Char(' '));
        event->accept();
        StageManager::instance()->userStageDown(payload.userId);
    } else {
        event->ignore();
    }
    // Sent for refused drops as well, so listeners leave their drag state either way.
    emit sigDragToBoard(false);
}

void SeatingWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    refreshPollingButton();
}

void SeatingWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Passes no hint of entering or leaving: the refresh reads the cursor position itself, so both
    // events can share it.
    refreshPollingButton();
}

void SeatingWidget::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not paint a style sheet's background by itself; drawing this
    // primitive does it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void SeatingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pollingButton && m_pollingButton->isVisible())
        placePollingButton();
}

void SeatingWidget::placePollingButton()
{
    if (!m_pollingButton)
        return;
    // Centred on the 200 pixel tile width, not on the widget: at factor 1 a button 74 wide lands
    // at x = 100 - 37 = 63, with its lower edge on the widget's.
    const int x = int(200 * dpiFactor() * 0.5 - m_pollingButton->width() / 2.0);
    m_pollingButton->move(x, height() - m_pollingButton->height());
}

void SeatingWidget::refreshPollingButton()
{
    if (!m_pollingButton)
        return;
    // A property that was not set yet reads as false, so a fresh button is enabled.
    m_pollingButton->setEnabled(!m_pollingButton->property(kWaitProperty).toBool());
    // Strictly more students than seats: with 6 seats, 6 students online keep the button hidden
    // and 7 let it show.
    const bool moreStudentsThanSeats = UserManager::instance()->getMaxGoonCount()
        < MemberManagerBase::current()->getOnlineStudentCount();
    const QWidget *over = parentWidget();
    const QPoint cursor = over ? over->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    // geometry() is in the parent's coordinates, hence the mapping of the cursor; without a parent
    // both are global.
    const bool hovered = geometry().contains(cursor);
    if (moreStudentsThanSeats && !LocalSetting::instance()->isAutomaticrotation() && hovered) {
        placePollingButton();
        m_pollingButton->show();
        m_pollingButton->raise();
    } else {
        m_pollingButton->hide();
    }
}

void SeatingWidget::onPollingClicked()
{
    UserVideoManager::instance()->onUserVideoPolling(false);
    // The property is set before the refresh, which reads it and disables the button.
    m_pollingButton->setProperty(kWaitProperty, true);
    refreshPollingButton();
    QPointer<QPushButton> button = m_pollingButton;
    // The timer is bound to this widget and drops out with it; the QPointer covers a button that
    // goes earlier.
    QTimer::singleShot(kPollingWaitMs, this, [this, button] {
        if (!button)
            return;
        button->setProperty(kWaitProperty, false);
        refreshPollingButton();
    });
    EventTracting::sendEvent(QStringLiteral("Videopolling"), 2, QString(), 2, 2, QString());
}
