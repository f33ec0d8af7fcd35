#pragma once

#include <QWidget>

// The teacher's screen-share overlay.  Stands in until the screen share lands: a
// frameless translucent top-level window named "screenlayer" that ends the share mode;
// it has no bars and no capturer yet.
class ScreenLayer : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenLayer(QWidget *parent = nullptr);

    void showLayer();
    void stopShare();
    void updateExcludeWindows();
};
