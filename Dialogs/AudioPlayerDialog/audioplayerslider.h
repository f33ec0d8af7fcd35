#pragma once

#include "app/Controls/tslider.h"

// The background-music progress slider (seconds): a click on the groove jumps there at
// once, and the time under the pointer shows as a tool tip "mm:ss".
class AudioPlayerSlider : public TSlider
{
    Q_OBJECT
public:
    explicit AudioPlayerSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
