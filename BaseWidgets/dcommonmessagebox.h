#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/ddialog.h"

// Ready-made notice: a title, a text, an optional icon and up to three buttons.
// OK and the other button accept, cancel rejects; Escape does nothing.
class BASEWIDGETS_EXPORT DCommonMessageBox : public DDialog
{
    Q_OBJECT

public:
    // icon is a file name under ":/messagebox/"; height is the inner height of the box.
    DCommonMessageBox(QWidget *parent, QString title, QString content, QString okText = QString(),
                      QString cancelText = QString(), QString otherText = QString(),
                      QString icon = QString(), bool deleteOnClose = true, int height = 160);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
