#include "Forms/Board/boardstudentpen.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "app/Controls/dpiutil.h"

BoardStudentPen::BoardStudentPen(QWidget *parent)
    : QPushButton(parent)
{
    setText(tr("pen"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        setChecked(true);
        CanvasControllerFactory::instance()->boardController()->setShapeType(2);
        emit SigSelected();
    });
}

void BoardStudentPen::attachController(bool cloud)
{
    Q_UNUSED(cloud)
    resetStyle();
}

void BoardStudentPen::resetStyle()
{
    setChecked(false);
}

QSize BoardStudentPen::sizeHint() const
{
    const int side = int(48 * DpiUtil::factor());
    return QSize(side, side);
}
