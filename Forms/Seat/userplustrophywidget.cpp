/*
 * Builds a veil, a cup and a plus sign once, then replays one sequential animation over them each
 * time play() is called. The box with both pictures is a child of the veil, so showing or hiding
 * the veil governs the whole effect. Sizes follow the DPI factor, while the box's position also
 * follows the widget's width and height and is recomputed on resize. Mouse events pass through to
 * the widgets below.
 */
#include "Forms/Seat/userplustrophywidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

// A factor of zero or less falls back to 1.0, so that sizes never collapse to nothing.
double dpiFactor()
{
    const double factor = DpiUtil::factor();
    return factor > 0 ? factor : 1.0;
}

// Products are truncated to whole pixels: at a factor of 1.25, a width of 38 becomes 47 (47.5 cut
// down).
QRect scaled(int x, int y, int w, int h)
{
    const double f = dpiFactor();
    return QRect(int(x * f), int(y * f), int(w * f), int(h * f));
}

// The animation is created without a parent; the group it is added to takes ownership and deletes
// it.
QPropertyAnimation *step(QObject *target, const QByteArray &property, int durationMs,
                         const QVariant &from, const QVariant &to, QEasingCurve::Type easing)
{
    auto *animation = new QPropertyAnimation(target, property);
    animation->setDuration(durationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(easing);
    return animation;
}

} // namespace

UserPlusTrophyWidget::UserPlusTrophyWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const double f = dpiFactor();

    m_veil = new QWidget(this);
    m_veil->setObjectName(QStringLiteral("trophy_bg"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/UserPlusTrophyWidget"))));
    m_veil->hide();
    auto *fill = new FloatLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_veil);

    m_box = new QWidget(m_veil);
    m_box->setFixedSize(int(59 * f), int(38 * f));
    m_trophy = new QLabel(m_box);
    m_trophy->setObjectName(QStringLiteral("label_trophy_anim"));
    m_trophy->setStyleSheet(
        QStringLiteral("border-image:url(:/seat/res/default/seat/ic_trophy_animation.png)"));
    m_trophy->hide();
    m_plus = new QLabel(m_box);
    m_plus->setObjectName(QStringLiteral("label_trophy_plus_anim"));
    m_plus->setFixedSize(int(17 * f), int(12 * f));
    m_plus->setStyleSheet(
        QStringLiteral("border-image:url(:/seat/res/default/seat/ic_trophy_plus.png)"));
    // Child widgets have no opacity of their own, so the fade animates this effect's property
    // instead. It starts at 0, leaving the plus sign invisible until the second step.
    m_plusOpacity = new QGraphicsOpacityEffect(m_plus);
    m_plusOpacity->setOpacity(0);
    m_plus->setGraphicsEffect(m_plusOpacity);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_trophy);
    row->addStretch();
    row->addWidget(m_plus, 0, Qt::AlignTop);

    // The small rectangle has no size and sits at (16, 20), which is the centre of the large one
    // (0 + 32/2, 4 + 32/2). The cup therefore grows from its own middle and shrinks back into it.
    const QRect small = scaled(16, 20, 0, 0);
    const QRect large = scaled(0, 4, 32, 32);
    m_animation = new QSequentialAnimationGroup(this);
    m_animation->addAnimation(
        step(m_trophy, "geometry", 500, small, large, QEasingCurve::InOutQuad));
    m_animation->addAnimation(step(m_plusOpacity, "opacity", 500, 0.0, 1.0, QEasingCurve::InBack));
    m_animation->addAnimation(
        step(m_trophy, "geometry", 300, large, small, QEasingCurve::OutInQuad));
    m_animation->addAnimation(step(m_plusOpacity, "opacity", 300, 1.0, 0.0, QEasingCurve::OutBack));
    // The signal goes out before the veil hides, so connected slots run first. It marks a run that
    // reached its end; a run cut short by play() does not emit it.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        emit sigTrophyFinished();
        m_veil->hide();
    });
}

void UserPlusTrophyWidget::play()
{
    m_veil->show();
    m_trophy->show();
    // Starting an animation that is already running has no effect, so it is stopped first; a
    // second call in mid-run replays from the first step.
    m_animation->stop();
    m_animation->start();
}

void UserPlusTrophyWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double f = dpiFactor();
    // The offsets are for a tile 200 wide and grow with it up to three times. At 200 by 150 with a
    // DPI factor of 1, k is 1 and the box lands at x 100, y 150 - 35 - 38 = 77.
    const double k = qMin(3.0, width() / 200.0);
    m_box->setGeometry(int(k * 100), int(height() - k * 35 - 38 * f), int(59 * f), int(38 * f));
}
