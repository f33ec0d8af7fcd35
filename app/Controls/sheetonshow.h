#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A widget's own style sheet given when the widget is first shown, not when it is made.
// Qt loads the pictures a sheet names (border-image, image, background-image) as soon as
// the sheet is set and again whenever the window around it is polished, shown or not: a
// part that stays hidden for most of a class (a placeholder, a page kept aside) would
// decode its pictures at start-up for nothing.  The sheet is set before the widget's first
// picture, so what it shows is the same.  A widget already visible gets it at once.
class SheetOnShow : public QObject
{
    Q_OBJECT

public:
    static void apply(QWidget *widget, const QString &styleSheet);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetOnShow(QWidget *widget, const QString &styleSheet);

    QString m_styleSheet;
};
