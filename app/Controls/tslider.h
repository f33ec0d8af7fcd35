/*
 * A QSlider whose sizes can be given in 96-dpi pixels through the inherited setters.
 */
#pragma once

#include "app/Controls/tscaled.h"

#include <QSlider>

class TSlider : public TScaled<QSlider>
{
    Q_OBJECT

public:
    explicit TSlider(QWidget *parent = nullptr);
    explicit TSlider(Qt::Orientation orientation, QWidget *parent = nullptr);
};
