#include "app/Controls/opaquepage.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

OpaquePage::OpaquePage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // Qt then neither clears the page before it paints nor paints the siblings it covers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OpaquePage::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
