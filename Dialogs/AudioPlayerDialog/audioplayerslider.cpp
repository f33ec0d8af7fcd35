/*
 * Turns pointer positions on the slider into values: a press sets the value under the pointer, a
 * move only shows it as a time.
 */
#include "Dialogs/AudioPlayerDialog/audioplayerslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

AudioPlayerSlider::AudioPlayerSlider(Qt::Orientation orientation, QWidget *parent)
    : TSlider(orientation, parent)
{
    // Without tracking, move events would come only while a button is held and the time would not
    // show on hovering.
    setMouseTracking(true);
}

void AudioPlayerSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // In 64 bits, so that the span times a pixel offset cannot overflow. For a range of 0 to
        // 200 on a slider 400 wide, a press at x 100 gives 200 * 100 / 400 = 50. A vertical slider
        // is measured from its bottom edge.
        const qint64 span = qint64(maximum()) - minimum();
        qint64 value = minimum();
        if (orientation() == Qt::Horizontal && width() > 0)
            value += span * event->pos().x() / width();
        else if (orientation() == Qt::Vertical && height() > 0)
            value += span * (height() - event->pos().y()) / height();
        // valueChanged follows at once, tracking or not: a click seeks.
        setValue(int(qBound<qint64>(minimum(), value, maximum())));
        event->accept();
    }
    TSlider::mousePressEvent(event);
}

void AudioPlayerSlider::mouseMoveEvent(QMouseEvent *event)
{
    // A pointer dragged past either end gives the minimum or the maximum, so the tip stays within
    // the range.
    const int value
        = QStyle::sliderValueFromPosition(minimum(), maximum(), event->pos().x(), width());
    QToolTip::showText(event->globalPos(),
                       QStringLiteral("%1:%2")
                           .arg(value / 60, 2, 10, QLatin1Char('0'))
                           .arg(value % 60, 2, 10, QLatin1Char('0')),
                       this);
    TSlider::mouseMoveEvent(event);
}
