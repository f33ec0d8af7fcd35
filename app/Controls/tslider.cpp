/*
 * Both constructors only pass their arguments on to the scaled QSlider base.
 */
#include "app/Controls/tslider.h"

TSlider::TSlider(QWidget *parent)
    : TScaled<QSlider>(parent)
{ }

TSlider::TSlider(Qt::Orientation orientation, QWidget *parent)
    : TScaled<QSlider>(orientation, parent)
{ }
