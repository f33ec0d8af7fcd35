#include "app/Controls/sheetonshow.h"

#include <QEvent>
#include <QWidget>

void SheetOnShow::apply(QWidget *widget, const QString &styleSheet)
{
    if (widget->isVisible()) {
        widget->setStyleSheet(styleSheet);
        return;
    }
    new SheetOnShow(widget, styleSheet);
}

SheetOnShow::SheetOnShow(QWidget *widget, const QString &styleSheet)
    : QObject(widget)
    , m_styleSheet(styleSheet)
{
    // A second apply before the first show replaces the first one's sheet.
    for (SheetOnShow *earlier :
         widget->findChildren<SheetOnShow *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (earlier != this)
            delete earlier;
    }
    widget->installEventFilter(this);
}

bool SheetOnShow::eventFilter(QObject *watched, QEvent *event)
{
    // Show comes after the widget is polished and before it is painted: the sheet set here
    // is repolished into the first picture.
    if (event->type() == QEvent::Show) {
        auto *widget = static_cast<QWidget *>(watched);
        widget->removeEventFilter(this);
        widget->setStyleSheet(m_styleSheet);
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
