#pragma once

#include "app/Controls/tscaled.h"

#include <QComboBox>

// Combo box that reports its list opening and closing.
class TComboBox : public TScaled<QComboBox>
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    void sigPopup(bool popup);
};
