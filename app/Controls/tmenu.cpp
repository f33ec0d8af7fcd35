/*
 * Passes the parent through to the scaled QMenu base class.
 */
#include "app/Controls/tmenu.h"

TMenu::TMenu(QWidget *parent)
    : TScaled<QMenu>(parent)
{ }
