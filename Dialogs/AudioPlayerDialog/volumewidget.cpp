/*
 * Keeps a number and a slider showing the same volume in a small window. A value set by the user
 * is emitted, one set by the owner is not, so the two can feed each other without a loop.
 */
#include "Dialogs/AudioPlayerDialog/volumewidget.h"

#include "app/Controls/formhelpers.h"
#include "app/Controls/tslider.h"

#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Qt::Tool makes it a window in spite of its parent: it is moved in screen coordinates, yet is
// still destroyed with the parent.
VolumeWidget::VolumeWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("VolumeWidget"));
    // Closing must only hide it, since the owner shows the same object again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_StyledBackground, true);
    setMouseTracking(true);
    setFixedSize(px(36), px(100));
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/AudioVolumeWidget"))));

    m_label = new QLabel(QStringLiteral("100"), this);
    m_label->setObjectName(QStringLiteral("lb_volume"));
    m_label->setAlignment(Qt::AlignCenter);
    m_slider = new TSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("slider_volume"));
    m_slider->setRange(0, 100);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(4));
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    layout->addWidget(m_slider, 1, Qt::AlignHCenter);
    layout->addSpacing(px(6));

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_label->setText(QString::number(value));
        emit sigVolumeChanged(value);
    });
}

// The label is set by hand because the blocked slider does not run the handler that normally does
// it. Pass 0 to 100: the slider limits itself to its range, the label does not.
void VolumeWidget::setVolume(int value)
{
    m_label->setText(QStringLiteral("%1").arg(value));
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(value);
}

bool VolumeWidget::event(QEvent *event)
{
    // Arrives only if the window was active before, which is why showEvent activates it.
    if (event->type() == QEvent::WindowDeactivate)
        close();
    return QWidget::event(event);
}

void VolumeWidget::leaveEvent(QEvent *event)
{
    hide();
    QWidget::leaveEvent(event);
}

void VolumeWidget::showEvent(QShowEvent *event)
{
    activateWindow();
    QWidget::showEvent(event);
}
