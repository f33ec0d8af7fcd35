#include "Forms/Seat/floatseatingwidget.h"

#include "Forms/Seat/flexseatingwidget.h"

namespace {

FloatSeatingWindow::Form sideForm()
{
    FloatSeatingWindow::Form form;
    form.objectName = QStringLiteral("FloatSeatingWidget");
    form.styleSheet = QStringLiteral(":/qss/FloatSeatingWidget");
    form.initialSize = QSize(250, 65);
    form.outerLayout = QStringLiteral("verticalLayout");
    form.frameLayout = QStringLiteral("verticalLayout_3");
    form.toolbarLayout = QStringLiteral("horizontalLayout");
    form.packedFrame = true;
    form.spacer = QSize(0, 0);
    return form;
}

} // namespace

FloatSeatingWidget::FloatSeatingWidget(QWidget *parent)
    : FloatSeatingWindow(new FlexSeatingWidget, sideForm(), parent)
{
    fillSeats();
    adjustSize();
}
