#include "Forms/Seat/topfloatseatingwidget.h"

#include "Forms/Seat/topseatingwidget.h"
#include "app/Controls/dpiutil.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A press this close to the window's top (unscaled) starts moving the window.
constexpr int kDragStripHeight = 30;

int scaled(int value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

} // namespace

TopFloatSeatingWidget::TopFloatSeatingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TopFloatSeatingWidget"));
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
    inner->setContentsMargins(0, 0, 0, 0);

    m_toolbar = new QFrame(frame);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFixedHeight(scaled(32));
    m_toolbar->setStyleSheet(QStringLiteral("#toolbar{background: #1E1A33;}"));
    auto *bar = new QHBoxLayout(m_toolbar);
    bar->setSpacing(6);
    bar->setContentsMargins(10, 0, 10, 0);
    bar->addStretch();
    m_expand = new QCheckBox(m_toolbar);
    m_expand->setObjectName(QStringLiteral("btn_expand"));
    m_expand->setChecked(true);
    bar->addWidget(m_expand);
    inner->addWidget(m_toolbar);

    m_seating = new TopSeatingWidget(frame);
    m_seating->setObjectName(QStringLiteral("seating"));
    m_seating->initUi();
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        m_seating->setFixedWidth(primary->size().width() - scaled(40));
    inner->addWidget(m_seating);

    connect(m_expand, &QCheckBox::toggled, this, &TopFloatSeatingWidget::onExpandToggled);
    adjustSize();
}

void TopFloatSeatingWidget::onExpandToggled(bool on)
{
    emit sigUpdateExpendState(on);
    m_seating->setVisible(on);
    adjustSize();
}

void TopFloatSeatingWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() < kDragStripHeight) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TopFloatSeatingWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_dragOffset);
        emit sigMoved();
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TopFloatSeatingWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
