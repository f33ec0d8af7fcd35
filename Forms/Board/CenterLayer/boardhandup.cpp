#include "Forms/Board/boardhandup.h"

#include "app/Controls/dpiutil.h"

BoardHandup::BoardHandup(QWidget *parent)
    : QPushButton(parent)
{
    setText(tr("hand up"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize BoardHandup::sizeHint() const
{
    const int side = int(56 * DpiUtil::factor());
    return QSize(side, side);
}
