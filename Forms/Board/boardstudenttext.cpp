/*
 * A square, checkable button that sets the whiteboard to shape type 7, as the tool bar's text
 * button does, and announces it.
 */
#include "Forms/Board/boardstudenttext.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "app/Controls/dpiutil.h"

BoardStudentText::BoardStudentText(QWidget *parent)
    : QPushButton(parent)
{
    setText(tr("text"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        // A click on a checked button unchecks it, so the state is forced back on; resetStyle
        // clears it.
        setChecked(true);
        CanvasControllerFactory::instance()->boardController()->setShapeType(7);
        emit SigSelected();
    });
}

void BoardStudentText::attachController(bool cloud)
{
    Q_UNUSED(cloud)
    resetStyle();
}

void BoardStudentText::resetStyle()
{
    setChecked(false);
}

QSize BoardStudentText::sizeHint() const
{
    const int side = int(48 * DpiUtil::factor());
    return QSize(side, side);
}
