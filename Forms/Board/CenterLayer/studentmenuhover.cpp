/*
 * Opens a menu beside its button and closes it through one single-shot timer. show() and the
 * pointer entering the menu stop that timer, hideSoon() and the pointer leaving the menu start it,
 * so the pointer can cross from one to the other without the menu closing.
 */
#include "Forms/Board/CenterLayer/studentmenuhover.h"

#include <QEvent>
#include <QWidget>

StudentMenuHover::StudentMenuHover(QWidget *button, QWidget *menu)
    : QObject(button)
    , m_button(button)
    , m_menu(menu)
{
    m_menu->hide();
    m_menu->installEventFilter(this);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(100);
    connect(&m_hideTimer, &QTimer::timeout, m_menu, &QWidget::hide);
}

void StudentMenuHover::show()
{
    m_hideTimer.stop();
    // To the right of the button, tops aligned, in the menu parent's coordinates.
    QPoint place(m_button->x() + m_button->width(), m_button->y());
    QWidget *parent = m_menu->parentWidget();
    // The button's x() and y() count from its own parent; under another parent the point must go
    // through global coordinates.
    if (parent && m_button->parentWidget() != parent)
        place = parent->mapFromGlobal(m_button->mapToGlobal(QPoint(m_button->width(), 0)));
    m_menu->move(place);
    m_menu->show();
    m_menu->raise();
}

void StudentMenuHover::hideSoon()
{
    m_hideTimer.start();
}

void StudentMenuHover::hide()
{
    m_hideTimer.stop();
    m_menu->hide();
}

bool StudentMenuHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu) {
        if (event->type() == QEvent::Enter) {
            m_hideTimer.stop();
            m_menu->show();
        } else if (event->type() == QEvent::Leave) {
            m_hideTimer.start();
        }
    }
    return QObject::eventFilter(watched, event);
}
