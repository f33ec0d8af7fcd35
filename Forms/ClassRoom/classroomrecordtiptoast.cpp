/*
 * Runs one strip of left text, icon, right text and button through two states. showRecordTip shows
 * the notice until the button hides it and stores the class id in the local settings.
 * showCountdown starts a timer whose ticks work out the time left anew from the room's start time
 * and the server clock, and sigStartRecord ends it. Both set the strip's size and the button's
 * visibility before setLeftText, which measures with them.
 */
#include "Forms/ClassRoom/classroomrecordtiptoast.h"

#include "app/Controls/formhelpers.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"

#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/servertime.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace {

QString iconStyle(const QString &image)
{
    return scaleStyleSheet(QStringLiteral("border-image:url(%1);").arg(image));
}

// Lays text out in lines of width pixels; when it needs more than maxLines, the last
// line takes the rest and ends in an ellipsis (*elided then true).
QString fitInLines(const QString &text, const QFont &font, int width, int maxLines, bool *elided)
{
    *elided = false;
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's length is read, as this is what breaks the
        // text.
        line.setLineWidth(width);
        // With maxLines 2, the first line is kept as broken and the second takes all the remaining
        // text, which elidedText returns unchanged if it fits. maxLines must be at least 1, or
        // this test never holds and the lines are not limited.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).trimmed();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            *elided = lines.constLast() != rest;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ClassroomRecordTipToast::ClassroomRecordTipToast(QWidget *parent)
    : QWidget(parent)
    , m_tickTimer(new QTimer)
    , m_recordTipText(tr("After class time starts, it will automatically record and replay for "
                         "you. If you need to start class in advance, you can click on the upper "
                         "right corner"))
    , m_manualText(tr("Manual recording"))
    , m_countdownText(tr("Classes will start in 15 seconds, please be prepared!"))
{
    // Closing the strip deletes it, so the code here only hides it and the same object can go from
    // the notice to the countdown.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("ClassroomRecordTipToast"));

    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("bg"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setFixedHeight(px(62));
    auto *outer = new FloatLayout(this);
    outer->addWidget(background, Qt::AlignTop | Qt::AlignHCenter, QMargins());

    m_leftLabel = new QLabel(background);
    m_leftLabel->setObjectName(QStringLiteral("lab_msg_left"));
    m_leftLabel->setAlignment(Qt::AlignCenter);
    m_leftLabel->setFixedHeight(px(40));
    m_icon = new QLabel(background);
    m_icon->setObjectName(QStringLiteral("lab_icon"));
    m_icon->setFixedSize(px(28), px(28));
    m_rightLabel = new QLabel(background);
    m_rightLabel->setObjectName(QStringLiteral("lab_msg_right"));
    m_rightLabel->setAlignment(Qt::AlignCenter);
    m_rightLabel->setFixedHeight(px(40));
    m_button = new QPushButton(tr("got it!"), background);
    m_button->setObjectName(QStringLiteral("btn_ok"));
    m_button->setProperty("style", QStringLiteral("orange"));
    m_button->setFixedSize(px(84), px(32));

    auto *row = new QHBoxLayout(background);
    const int margin = static_cast<int>(std::ceil(20 * DpiUtil::factor()));
    row->setContentsMargins(margin, 0, margin, 0);
    row->setSpacing(px(10));
    row->addWidget(m_leftLabel);
    row->addWidget(m_icon);
    row->addWidget(m_rightLabel);
    // Takes the spare width, which holds the button at the right end.
    row->addStretch();
    row->addWidget(m_button);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(px(720), px(62));
    setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ClassroomRecordTipToast"))));
    connect(m_button, &QPushButton::clicked, this, &ClassroomRecordTipToast::onGotIt);
    connect(m_tickTimer, &QTimer::timeout, this, &ClassroomRecordTipToast::onTick);
}

ClassroomRecordTipToast::~ClassroomRecordTipToast()
{
    // The timer was created without a parent, so nothing else deletes it.
    delete m_tickTimer;
}

void ClassroomRecordTipToast::setTickIntervalMs(int intervalMs)
{
    // An interval of 0 would make the timer fire on every pass of the event loop. A new value
    // counts from the next showCountdown, which hands it to the timer.
    m_tickIntervalMs = qMax(1, intervalMs);
}

qint64 ClassroomRecordTipToast::msToStart() const
{
    const auto room = ConfigManager::instance()->getRoomInfo();
    // Without a room the start counts as 0, so the result is far below zero and the countdown is
    // taken as already over.
    return (room ? room->startTime : 0) - ServerTime::instance()->getNowTime();
}

void ClassroomRecordTipToast::showRecordTip()
{
    // Set again on each call because showCountdown narrows the strip.
    setFixedSize(px(720), px(62));
    m_rightLabel->setText(m_manualText);
    m_button->show();
    setLeftText(m_recordTipText, m_manualText);
    m_icon->setStyleSheet(
        iconStyle(QStringLiteral(":/common/res/default/common/btn_record_nor-1.png")));
    show();
}

void ClassroomRecordTipToast::showCountdown()
{
    setFixedSize(px(340), px(62));
    m_button->hide();
    // Stands until the first tick, one interval later, whatever time is really left.
    m_rightLabel->setText(QStringLiteral("00:15"));
    // More than 99 seconds to go show three digits.
    setLeftText(m_countdownText, QStringLiteral("00:000"));
    m_icon->setStyleSheet(
        iconStyle(QStringLiteral(":/common/res/default/board/record_countdown.png")));
    // Once the start has passed, neither the timer nor the window is started. The signal goes out
    // within this call, so a receiver has to be connected beforehand.
    if (msToStart() <= 0) {
        emit sigStartRecord();
        return;
    }
    m_tickTimer->start(m_tickIntervalMs);
    show();
}

void ClassroomRecordTipToast::setLeftText(const QString &text, const QString &widestRightText)
{
    // Applies the style sheet's fonts now; before the first show the metrics could otherwise be
    // those of the default font.
    m_leftLabel->ensurePolished();
    m_rightLabel->ensurePolished();
    const QFontMetrics metrics = m_leftLabel->fontMetrics();
    const QHBoxLayout *row = qobject_cast<QHBoxLayout *>(m_leftLabel->parentWidget()->layout());
    const QMargins margins = row->contentsMargins();
    // Beside the left label: the icon, the right label and, when shown, the button, with
    // the row's spacing between each two of them (the stretch takes none).
    int room = width() - margins.left() - margins.right() - m_icon->width()
        - m_rightLabel->fontMetrics().horizontalAdvance(widestRightText) - 2 * row->spacing();
    // isVisible would be false for the button as long as the strip itself is not shown. In
    // unscaled sizes the notice has 720 - 40 - 28 - 20 = 632 less the right text, and the button
    // takes another 84 + 10.
    if (!m_button->isHidden()) {
        room -= m_button->width() + row->spacing();
    }

    m_leftLabel->setToolTip(QString());
    // Without room to measure (a strip of no size) the text goes in as it is.
    if (room <= 0 || metrics.horizontalAdvance(text) <= room) {
        // Lifts the fixed width and wrapping that an earlier, longer text may have left on the
        // label.
        m_leftLabel->setWordWrap(false);
        m_leftLabel->setMinimumWidth(0);
        m_leftLabel->setMaximumWidth(QWIDGETSIZE_MAX);
        m_leftLabel->setText(text);
        return;
    }
    // A longer text (as the English one is) wraps onto the lines the label's height holds;
    // beyond those it ends in an ellipsis and the whole text is the tooltip.
    const int lines = qMax(1, m_leftLabel->height() / metrics.lineSpacing());
    bool elided = false;
    m_leftLabel->setWordWrap(true);
    m_leftLabel->setFixedWidth(room);
    // Breaks at the width just fixed for the label, so the lines counted here match the room it
    // has. A label 40 high with a line spacing of 16 gets 2 lines.
    const QString fitted = fitInLines(text, m_leftLabel->font(), room, lines, &elided);
    // A text that fits goes in whole and the label wraps it; a cut one carries its own line
    // breaks.
    m_leftLabel->setText(elided ? fitted : text);
    if (elided) {
        m_leftLabel->setToolTip(text);
    }
}

void ClassroomRecordTipToast::onTick()
{
    // Whole seconds, rounded down: 1999 ms gives 1 and 999 ms gives 0, so the countdown ends up to
    // a second before the start. Late ticks do not add up, as each one reads the clock again.
    const qint64 seconds = msToStart() / 1000;
    if (seconds <= 0) {
        // Stopping first keeps a further tick from sending the signal again. The label is still
        // written after the signal, so a receiver must not delete the strip outright.
        m_tickTimer->stop();
        hide();
        emit sigStartRecord();
    }
    // Pads to two digits and leaves the minutes at 00: 7 gives 00:07 and 75 gives 00:75. The lower
    // bound serves the last tick, where the seconds can be negative.
    m_rightLabel->setText(
        QStringLiteral("00:%1").arg(qMax<qint64>(0, seconds), 2, 10, QLatin1Char('0')));
}

void ClassroomRecordTipToast::onGotIt()
{
    hide();
    // The id is stored as text, "0" when there is no room. Nothing in this class reads it back, so
    // the caller decides whether the notice is still due.
    const auto room = ConfigManager::instance()->getRoomInfo();
    LocalSetting::instance()->setShowedClassRecordTip(QString::number(room ? room->liveId : 0));
}
