/*
 * Spins three labels by moving them by hand on a timer, then gives them back to their column
 * layout with the chosen name in the middle. A host calls loadStudents first, then showIdle, or
 * setSelectedName and startScroll, and ends with stopScroll. Spin and stop draw their names from
 * one running index, m_next, into the loaded list.
 */
#include "Dialogs/RandomSelectDialog/randomscrollwidget.h"

#include "app/Controls/formhelpers.h"

#include "roomcore/randomselectmanager.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStepMs = 10;
constexpr int kStep = 30;
// Positions run from -30 to 180 in steps of 30, which makes eight places, so a label comes round
// every eight ticks, nominally 80 ms.
constexpr int kLowest = 180; // below this a label wraps to the top
constexpr int kWrapTo = -30;
constexpr int kSpinHeight = 60;
constexpr int kRestHeights[3] = { 30, 58, 30 };
// The starts lie 60 apart, the spinning height, so the labels enter one after another without
// overlapping. Each differs from kWrapTo by a multiple of kStep; scroll() compares for equality
// and would miss a label that stepped past it.
constexpr int kStartPositions[3] = { -30, -90, -150 };

const char kRestStyle[] = "font: 12pt \"微软雅黑\";\ncolor: #851D17;";
const char kRestMiddleStyle[] = "font: 700 18pt \"微软雅黑\";\ncolor: #851D17;";
const char kSpinStyles[3][32] = { "font: 24px; color: rgb(0,0,0)", "font: 24px; color:rgb(0,0,0);",
                                  "font: 24px; color:rgb(0,0,0)" };
const char kStopStyle[] = "font: 16px; color:#871817;";
const char kStopMiddleStyle[] = "font: 24px;font:700;color:#FD0F0F;";
const char kNobodyStyle[] = "font: 16px;font:700;color: #851D17;";

} // namespace

RandomScrollWidget::RandomScrollWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("RandomScrollWidget"));
    resize(286, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    auto *outer = named(new QVBoxLayout(this), "verticalLayout_2");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = named(new QFrame(this), "frame");
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(m_frame);
    auto *column = named(new QVBoxLayout(m_frame), "verticalLayout");
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    const char *names[3] = { "scroll_lable", "scroll_lable1", "scroll_lable2" };
    for (int place = Top; place <= Bottom; ++place) {
        m_labels[place] = named(new QLabel(m_frame), names[place]);
        m_labels[place]->setAlignment(Qt::AlignCenter);
        m_labels[place]->setFixedHeight(kRestHeights[place]);
        m_labels[place]->setStyleSheet(
            QLatin1String(place == Middle ? kRestMiddleStyle : kRestStyle));
        column->addWidget(m_labels[place]);
    }
    m_labels[Middle]->setText(tr("？"));
    m_spin.setInterval(kStepMs);
    connect(&m_spin, &QTimer::timeout, this, &RandomScrollWidget::scroll);
}

void RandomScrollWidget::loadStudents()
{
    // The reel keeps its own copy: students who come or go later show only after the next call.
    m_names = RandomSelectManager::instance()->getStudentList();
}

void RandomScrollWidget::showIdle()
{
    if (m_names.empty()) {
        m_labels[Top]->clear();
        m_labels[Bottom]->clear();
        m_labels[Middle]->setStyleSheet(QLatin1String(kNobodyStyle));
        m_labels[Middle]->setText(tr("No student in ClassRoom"));
        return;
    }
    const size_t count = m_names.size();
    setName(Top, m_names.front());
    // One student stands on both sides of the question mark; of two, the second goes below; from
    // three on, the third does. A, B, C gives A above and C below.
    setName(Bottom, m_names.at(count == 1 ? 0 : count == 2 ? 1 : 2));
    m_labels[Middle]->setText(QStringLiteral("?"));
}

void RandomScrollWidget::setSelectedName(const QString &name)
{
    m_selected = name;
}

void RandomScrollWidget::startScroll()
{
    for (int place = Top; place <= Bottom; ++place) {
        m_labels[place]->setFixedHeight(kSpinHeight);
        // These positions take effect at the first tick, when scroll() moves the labels.
        m_positions[place] = kStartPositions[place];
    }
    if (!m_names.empty()) {
        for (int place = Top; place <= Bottom; ++place) {
            m_labels[place]->setText(nextName());
            m_labels[place]->setStyleSheet(QLatin1String(kSpinStyles[place]));
        }
    }
    m_spin.start(kStepMs);
}

// Also works without a spin before it, for a pick that is to be shown at once. The styles are set
// before the names because setName measures with the label's font.
void RandomScrollWidget::stopScroll()
{
    m_spin.stop();
    m_labels[Top]->setStyleSheet(QLatin1String(kStopStyle));
    m_labels[Middle]->setStyleSheet(QLatin1String(kStopMiddleStyle));
    m_labels[Bottom]->setStyleSheet(QLatin1String(kStopStyle));
    if (m_names.size() < 2) {
        for (int place = Top; place <= Bottom; ++place)
            setName(Place(place), m_selected);
    } else {
        // Steps over one entry, comparing names and not ids. With A, B and B chosen, m_next at 1
        // moves on to 2, which is A again, so A goes on top; the next entry is B, skipped in turn,
        // and A goes below as well.
        const auto skipSelected = [this] {
            if (m_names.at(m_next % m_names.size()) == m_selected)
                ++m_next;
        };
        skipSelected();
        setName(Top, nextName());
        setName(Middle, m_selected);
        skipSelected();
        // Read without advancing m_next, so with an unchanged list the next spin begins with this
        // name.
        setName(Bottom, m_names.at(m_next % m_names.size()));
    }
    // Back in the column: top, middle, bottom.
    for (int place = Top; place <= Bottom; ++place)
        m_labels[place]->setFixedHeight(kRestHeights[place]);
    // The spin moved the labels behind the layout's back; its cached geometry is dropped so that
    // the column places them afresh.
    if (QLayout *column = m_frame->layout())
        column->invalidate();
}

void RandomScrollWidget::setMiddleText(const QString &text)
{
    m_labels[Middle]->setText(text);
}

void RandomScrollWidget::scroll()
{
    for (int place = Top; place <= Bottom; ++place) {
        m_positions[place] += kStep;
        if (m_positions[place] > kLowest)
            m_positions[place] = kWrapTo;
    }
    if (!m_names.empty()) {
        for (int place = Top; place <= Bottom; ++place) {
            // True after a wrap and also when a label first comes down from its start: the one
            // from -90 gets here on the second tick. Both times it is about to enter at the top,
            // so the name changes there.
            if (m_positions[place] == kWrapTo)
                m_labels[place]->setText(nextName());
        }
    }
    for (int place = Top; place <= Bottom; ++place)
        m_labels[place]->move(0, m_positions[place]);
}

// Needs a non-empty list, since the remainder by 0 is undefined; callers check first. The index is
// unsigned, so running past its maximum wraps to 0.
QString RandomScrollWidget::nextName()
{
    return m_names.at(m_next++ % m_names.size());
}

void RandomScrollWidget::setName(Place place, const QString &name)
{
    // The labels span the reel, whose width its host fixes.
    QLabel *label = m_labels[place];
    // The style sheet's font reaches the label only once it is polished; measuring earlier would
    // use the wrong font. Names are cut at nine tenths of the reel: 252 pixels of 280.
    label->ensurePolished();
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, int(width() * 0.9)));
}
