/*
 * Puts a TopFlexSeatingWidget into a floating window, sets its width from the primary screen, and
 * then fills the seats and fits the window around them.
 */
#include "Forms/Seat/topfloatseatingwidget.h"

#include "Forms/Seat/topflexseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"

#include <QGuiApplication>
#include <QScreen>

// On a screen 1920 wide with a factor of 1.5, the row becomes 1920 - 60 = 1860 wide.
TopFloatSeatingWidget::TopFloatSeatingWidget(QWidget *parent)
    : FloatSeatingWindow(new TopFlexSeatingWidget, Placement::Above, parent)
{
    // The row spans the screen but for a margin.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        seating()->setFixedWidth(primary->size().width()
                                 - static_cast<int>(40 * DpiUtil::factor()));
    fillSeats();
    adjustSize();
}

// The cast holds only as long as the constructor hands the base a TopFlexSeatingWidget.
TopFlexSeatingWidget *TopFloatSeatingWidget::seating() const
{
    return static_cast<TopFlexSeatingWidget *>(FloatSeatingWindow::seating());
}

void TopFloatSeatingWidget::beforeSettings()
{
    QWidget *player = WindowsManager::findWidget(WindowName::AudioPlayerDialog);
    if (player && player->isVisible())
        player->showMinimized();
}
