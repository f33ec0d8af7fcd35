/*
 * Declares a QMenu with the TScaled layer and its own meta-object.
 */
#pragma once

#include "app/Controls/tscaled.h"

#include <QMenu>

class TMenu : public TScaled<QMenu>
{
    Q_OBJECT

public:
    explicit TMenu(QWidget *parent = nullptr);
};
