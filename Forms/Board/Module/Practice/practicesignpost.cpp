/*
 * Floats an arrow button and its tip over a list's right edge while a student's writing is out of
 * view. Two numbers decide it, the writing's position and the list's scroll value; a change to
 * either stores it and asks wanted() again, which leads to showing and placing the widget or to
 * hiding it together with its tip. Event filters on the button and on the list bring the tip up
 * and keep the place right.
 */
#include "Forms/Board/Module/Practice/practicesignpost.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

// The parent is the list's own parent, so the list's x() and y() in place() are in the coordinates
// that move() expects.
PracticeSignpost::PracticeSignpost(QWidget *list)
    : QWidget(list ? list->parentWidget() : nullptr)
    , m_list(list)
{
    setObjectName(QStringLiteral("PracticeSignpost"));
    setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/PracticeSignpost"))));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_discription = new QLabel(tr("a student is writing here"), this);
    m_discription->setObjectName(QStringLiteral("discription"));
    m_discription->hide();
    m_forward = new QPushButton(this);
    m_forward->setObjectName(QStringLiteral("forward"));
    m_forward->setCursor(Qt::PointingHandCursor);
    m_forward->installEventFilter(this);
    row->addWidget(m_discription);
    row->addWidget(m_forward);
    m_tipTimer.setSingleShot(true);
    connect(&m_tipTimer, &QTimer::timeout, this, &PracticeSignpost::hideDescript);
    connect(m_forward, &QPushButton::clicked, this, &PracticeSignpost::click);
    if (m_list)
        m_list->installEventFilter(this);
    hide();
}

void PracticeSignpost::place()
{
    const QWidget *list = m_list;
    if (!list)
        return;
    // The size is taken first, as the widget is wider while the tip shows and the move below
    // counts back from the right edge.
    adjustSize();
    // Half way down: the teacher's tool bar and its menus take the board's bottom.
    move(list->x() + list->width() - width() - px(28), list->y() + (list->height() - height()) / 2);
    raise();
}

bool PracticeSignpost::wanted() const
{
    const QWidget *list = m_list;
    // For a list 600 high, half is 300: writing at 1000 is wanted at scroll value 650 (350 away)
    // but not at 700 (exactly 300). A negative position means there is no writing to point to.
    const double half = list ? list->height() / 2.0 : 0.0;
    return m_studentPos >= 0.0 && std::abs(m_studentPos - m_scrollValue) > half;
}

void PracticeSignpost::onListScrolled(int value)
{
    m_scrollValue = value;
    // Scrolling brings back the arrow without the tip, unlike setStudentPos().
    if (wanted()) {
        show();
        place();
        return;
    }
    m_discription->hide();
    m_tipTimer.stop();
    hide();
}

void PracticeSignpost::setStudentPos(double pos)
{
    m_studentPos = pos;
    refresh(true);
}

void PracticeSignpost::refresh(bool showTip)
{
    if (!wanted()) {
        m_discription->hide();
        m_tipTimer.stop();
        hide();
        return;
    }
    if (showTip)
        showDescript();
    show();
    place();
}

void PracticeSignpost::click()
{
    emit onGotoStudentWriting(m_studentPos);
}

void PracticeSignpost::showDescript()
{
    // A call while the tip is up begins its time again from the full length.
    m_tipTimer.stop();
    m_discription->show();
    m_tipTimer.start(kTipMs);
    place();
}

void PracticeSignpost::hideDescript()
{
    m_discription->hide();
    m_tipTimer.stop();
    place();
}

bool PracticeSignpost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_forward && event->type() == QEvent::Enter)
        showDescript();
    else if (watched == m_list
             && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QWidget::eventFilter(watched, event);
}
