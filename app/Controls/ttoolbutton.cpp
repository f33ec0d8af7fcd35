/*
 * The constructor only hands the parent to the scaled QToolButton base.
 */
#include "app/Controls/ttoolbutton.h"

TToolButton::TToolButton(QWidget *parent)
    : TScaled<QToolButton>(parent)
{ }
