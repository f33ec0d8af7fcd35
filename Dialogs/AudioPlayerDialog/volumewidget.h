#pragma once

#include <QWidget>

class QLabel;
class TSlider;

// The background-music player's volume pop-up: the volume as a number above a vertical
// slider 0 to 100.  It hides when the mouse leaves it and closes when its window loses
// the focus.
class VolumeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VolumeWidget(QWidget *parent = nullptr);

    // Shows the value without reporting it.
    void setVolume(int value);

signals:
    void sigVolumeChanged(int value);

protected:
    bool event(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label = nullptr;
    TSlider *m_slider = nullptr;
};
