/*
 * A QToolButton whose sizes can be set in 96-dpi pixels.
 */
#pragma once

#include "app/Controls/tscaled.h"

#include <QToolButton>

class TToolButton : public TScaled<QToolButton>
{
    Q_OBJECT

public:
    explicit TToolButton(QWidget *parent = nullptr);
};
