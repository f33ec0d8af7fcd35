#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QDialog>

// Frameless pop-up that closes (and deletes itself) when a click elsewhere deactivates it.
class BASEWIDGETS_EXPORT DFloatWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DFloatWidget(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
};
