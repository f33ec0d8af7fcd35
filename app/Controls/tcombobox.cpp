/*
 * Lets QComboBox open or close the list first, then emits sigPopup with the new state.
 */
#include "app/Controls/tcombobox.h"

TComboBox::TComboBox(QWidget *parent)
    : TScaled<QComboBox>(parent)
{ }

void TComboBox::showPopup()
{
    QComboBox::showPopup();
    emit sigPopup(true);
}

void TComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit sigPopup(false);
}
