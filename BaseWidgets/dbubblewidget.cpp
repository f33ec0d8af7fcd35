/*
 * Shows a centred text in a translucent, frameless tool window that deletes itself on closing. The
 * time-out given at construction decides which of the two handlers closes it.
 */
#include "BaseWidgets/dbubblewidget.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

DBubbleWidget::DBubbleWidget(const QString &text, int timeoutMs, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_timeoutMs(timeoutMs)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label = new QLabel(text, this);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
}

void DBubbleWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without activation there would be no later deactivation for changeEvent to close on.
    activateWindow();
    if (m_timeoutMs != 0) {
        // Having this as context cancels the timer if the bubble is destroyed first.
        QTimer::singleShot(m_timeoutMs, this, &DBubbleWidget::close);
    }
}

void DBubbleWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && m_timeoutMs == 0 && !isActiveWindow()) {
        close();
    }
}
