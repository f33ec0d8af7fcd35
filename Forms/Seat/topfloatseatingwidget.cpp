#include "Forms/Seat/topfloatseatingwidget.h"

#include "Forms/Seat/topflexseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

FloatSeatingWindow::Form topForm()
{
    FloatSeatingWindow::Form form;
    form.objectName = QStringLiteral("TopFloatSeatingWidget");
    form.styleSheet = QStringLiteral(":/qss/TopFloatSeatingWidget");
    form.initialSize = QSize(289, 81);
    form.outerLayout = QStringLiteral("verticalLayout_2");
    form.frameLayout = QStringLiteral("verticalLayout");
    form.toolbarLayout = QStringLiteral("horizontalLayout_2");
    form.packedFrame = false;
    form.spacer = QSize(40, 20);
    return form;
}

} // namespace

TopFloatSeatingWidget::TopFloatSeatingWidget(QWidget *parent)
    : FloatSeatingWindow(new TopFlexSeatingWidget, topForm(), parent)
{
    // The row spans the screen but for a margin.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        seating()->setFixedWidth(primary->size().width()
                                 - static_cast<int>(40 * DpiUtil::factor()));
    fillSeats();
    adjustSize();
}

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
