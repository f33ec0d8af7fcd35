/*
 * Gives the panel its column and frame and returns the frame, still without a layout; the panel
 * must not have a layout yet, as Qt refuses a second one.
 */
#include "app/Controls/framedpanel.h"

#include <QFrame>
#include <QLatin1String>
#include <QVBoxLayout>

QFrame *buildPanelFrame(QWidget *panel, const char *columnName)
{
    auto *column = new QVBoxLayout(panel);
    column->setObjectName(QLatin1String(columnName));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    column->addWidget(frame);
    return frame;
}
