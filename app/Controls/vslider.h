#pragma once

#include <QSlider>

// Slider that reports where the pointer is over it and the value under it, and the value
// under a release.
class VSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VSlider(QWidget *parent = nullptr);
    explicit VSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

signals:
    // inside false comes with -1, -1, -1.
    void sigMousePos(bool inside, int x, int y, int value);
    void clicked(int value);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct PointerValue
    {
        int x = 0;
        int y = 0;
        int value = 0;
    };
    // From the global cursor position, clamped to the slider's edges.
    PointerValue pointerValue() const;
};
