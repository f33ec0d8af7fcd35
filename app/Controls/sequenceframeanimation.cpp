/*
 * Cuts a sprite sheet into a grid and steps through its frames by a timer. setSequence() comes
 * first and sets the grid, start() picks the current frame and runs the timer, and onTimeout()
 * moves the source rectangle that paintEvent() draws until the frames run out. start() does not
 * show the widget, so that is left to the caller.
 */
#include "app/Controls/sequenceframeanimation.h"

#include <QPainter>
#include <QTimer>

SequenceFrameAnimation::SequenceFrameAnimation(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_timer, &QTimer::timeout, this, &SequenceFrameAnimation::onTimeout);
    resize(100, 100);
}

bool SequenceFrameAnimation::setSequence(const QPixmap &sheet, int frameWidth, int frameHeight,
                                         int intervalMs)
{
    m_sheet = sheet;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_intervalMs = intervalMs;
    // A frame larger than the sheet, or of no size, leaves a sheet of zero frames.
    m_columns = frameWidth > 0 ? sheet.width() / frameWidth : 0;
    m_rows = frameHeight > 0 ? sheet.height() / frameHeight : 0;
    m_targetSize = sheet.size();
    m_sourceRect = QRect(0, 0, frameWidth, frameHeight);
    resize(frameWidth, frameHeight);
    return true;
}

bool SequenceFrameAnimation::start()
{
    if (m_sheet.isNull()) {
        return false;
    }
    m_sheet = m_sheet.scaled(m_targetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (m_columns > 0 && m_rows > 0) {
        m_frameWidth = m_sheet.width() / m_columns;
        m_frameHeight = m_sheet.height() / m_rows;
    }
    m_sourceRect = frameRect(m_index);
    resize(m_frameWidth, m_frameHeight);
    m_timer->start(m_intervalMs);
    return true;
}

QRect SequenceFrameAnimation::frameRect(int index) const
{
    // Without columns the modulo below would divide by zero.
    if (m_columns <= 0) {
        return QRect(0, 0, m_frameWidth, m_frameHeight);
    }
    // With 4 columns of 100 by 100 frames, index 5 is column 1 of row 1, at (100, 100).
    return QRect(index % m_columns * m_frameWidth, index / m_columns * m_frameHeight, m_frameWidth,
                 m_frameHeight);
}

void SequenceFrameAnimation::onTimeout()
{
    ++m_index;
    // With 8 frames the run ends when the index reaches 8, so frame 7 stays for a full interval;
    // with no frames the first tick ends it.
    if (m_index >= m_rows * m_columns) {
        m_timer->stop();
        // Reset before the signal, so that a slot can call start() again from the first frame.
        m_index = 0;
        hide();
        emit sigAnimationFinished();
        return;
    }
    m_sourceRect = frameRect(m_index);
    update();
}

void SequenceFrameAnimation::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_sheet.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_sheet, m_sourceRect);
}
