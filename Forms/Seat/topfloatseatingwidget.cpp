#include "Forms/Seat/topfloatseatingwidget.h"

#include "Forms/Seat/topseatingwidget.h"
#include "app/Controls/dpiutil.h"

#include <QGuiApplication>
#include <QScreen>

TopFloatSeatingWidget::TopFloatSeatingWidget(QWidget *parent)
    : FloatSeatingWindow(new TopSeatingWidget, 150, parent)
{
    setObjectName(QStringLiteral("TopFloatSeatingWidget"));
    // The row spans the screen but for a margin.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        seating()->setFixedWidth(primary->size().width()
                                 - static_cast<int>(40 * DpiUtil::factor()));
    adjustSize();
}

TopSeatingWidget *TopFloatSeatingWidget::seating() const
{
    return static_cast<TopSeatingWidget *>(FloatSeatingWindow::seating());
}
