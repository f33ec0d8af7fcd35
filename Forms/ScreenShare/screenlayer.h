#pragma once

#include "app/Util/iscreenlayer.h"

#include <QWidget>

// The teacher's screen-share overlay.  Stands in until the screen share lands: a
// frameless translucent top-level window named "screenlayer" that ends the share mode;
// it has no bars and no capturer yet.
class ScreenLayer : public QWidget, public IScreenLayer
{
    Q_OBJECT

public:
    explicit ScreenLayer(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void showLayer() override;
    void stopShare() override;
    void updateExcludeWindows() override;
};
