#include "Forms/Seat/floatseatingwindow.h"

#include "Forms/Seat/seatingwidget.h"
#include "app/Controls/dpiutil.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A press this close to the window's top (unscaled) starts moving the window.
constexpr int kDragStripHeight = 30;

int scaled(int value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

} // namespace

FloatSeatingWindow::FloatSeatingWindow(SeatingWidget *seating, int toolbarMinimumWidth,
                                       QWidget *parent)
    : QWidget(parent)
    , m_seating(seating)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("#frame{background: rgba(14, 11, 31, 0.9);"
                                        "border-radius: 8px;"
                                        "border: 1px solid rgba(255, 255, 255, 0.2);}"));
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    auto *toolbar = new QFrame(frame);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(scaled(32));
    toolbar->setMinimumWidth(scaled(toolbarMinimumWidth));
    toolbar->setStyleSheet(QStringLiteral("#toolbar{background: #1E1A33;}"));
    auto *bar = new QHBoxLayout(toolbar);
    bar->setSpacing(6);
    bar->setContentsMargins(10, 0, 10, 0);
    bar->addStretch();
    m_expand = new QCheckBox(toolbar);
    m_expand->setObjectName(QStringLiteral("btn_expand"));
    m_expand->setChecked(true);
    bar->addWidget(m_expand);
    inner->addWidget(toolbar);

    m_seating->setParent(frame);
    m_seating->setObjectName(QStringLiteral("seating"));
    m_seating->initUi();
    inner->addWidget(m_seating);

    connect(m_expand, &QCheckBox::toggled, this, &FloatSeatingWindow::onExpandToggled);
}

void FloatSeatingWindow::onExpandToggled(bool on)
{
    m_seating->setVisible(on);
    onExpanded(on);
    adjustSize();
}

void FloatSeatingWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() < kDragStripHeight) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatSeatingWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_dragOffset);
        onMovedByUser();
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void FloatSeatingWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
